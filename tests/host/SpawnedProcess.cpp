#include "SpawnedProcess.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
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

    // Everything the child needs is made before the fork: between fork and exec a threaded
    // program may only make plain system calls.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Its own group, so that stopping it reaches what it starts; and it dies with the
        // test, also when the test is killed on a timeout.
        ::setpgid (0, 0);
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit (127);
        const int input = ::open ("/dev/null", O_RDONLY);
        const int output = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0)
            ::_exit (127);
        ::dup2 (input, STDIN_FILENO);
        ::dup2 (output, STDOUT_FILENO);
        ::dup2 (output, STDERR_FILENO);
        ::execvpe (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }
    if (child > 0)
    {
        ::setpgid (child, child); // also here, so that the group exists before any signal
        pid = child;
    }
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
