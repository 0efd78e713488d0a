#include "SpawnedProcess.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SpawnedProcess::SpawnedProcess (const std::vector<std::string>& command,
                                const std::map<std::string, std::string>& environment, const std::string& logFile)
    : logPath (logFile)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        const auto equals = text.find ('=');
        if (equals != std::string::npos)
            merged[text.substr (0, equals)] = text.substr (equals + 1);
    }
    for (const auto& [name, value] : environment)
        merged[name] = value;

    std::vector<std::string> envText;
    for (const auto& [name, value] : merged)
        envText.push_back (name + "=" + value);
    std::vector<char*> envp, argv;
    for (auto& text : envText)
        envp.push_back (text.data());
    envp.push_back (nullptr);
    std::vector<std::string> args (command);
    for (auto& arg : args)
        argv.push_back (arg.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup (&attributes, 0);

    pid_t child = -1;
    if (posix_spawnp (&child, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0)
        pid = child;
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
}

SpawnedProcess::~SpawnedProcess()
{
    stop();
}

bool SpawnedProcess::running()
{
    return started() && ! waitForExit (std::chrono::milliseconds (0)).has_value();
}

std::optional<int> SpawnedProcess::waitForExit (std::chrono::milliseconds timeout)
{
    if (! started() || exitStatus.has_value())
        return exitStatus;
    waitUntil (
        [this] {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
                exitStatus = status;
            return exitStatus.has_value();
        },
        timeout);
    return exitStatus;
}

void SpawnedProcess::stop()
{
    if (! started())
        return;
    // Signals go to the group while its leader is still there to be waited for, never to an
    // id the system may have handed on.
    if (waitForExit (std::chrono::milliseconds (0)).has_value())
        return;
    ::kill (-pid, SIGTERM);
    if (! waitForExit (std::chrono::seconds (10)).has_value())
    {
        ::kill (-pid, SIGKILL);
        waitForExit (std::chrono::seconds (10));
    }
}

std::string SpawnedProcess::log() const
{
    std::ifstream file (logPath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
