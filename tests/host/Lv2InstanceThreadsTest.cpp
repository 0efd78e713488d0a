#include "Lv2Host.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Instances of the plug-in made and freed through its LV2 entry points on several threads at
// once, as LV2 allows for distinct instances. The framework under them all, and its message
// thread, are started by the first instance of the process and stopped by the last, so these
// threads take the count of instances from none to all of them and back, over and over. Built
// with ThreadSanitizer too, where any step of that which the threads race on is reported.

namespace
{
namespace fs = std::filesystem;

constexpr double sampleRate = 48000.0;
constexpr std::int32_t maxBlockLength = 4096;

// The plug-in's library, opened once as a host opens it, and its one plug-in.
class Lv2Library
{
public:
    Lv2Library() : handle (dlopen (QUORVANE_LV2_BINARY, RTLD_NOW | RTLD_LOCAL))
    {
        using DescriptorFunction = const LV2_Descriptor* (*) (std::uint32_t);
        auto get = handle != nullptr ? reinterpret_cast<DescriptorFunction> (dlsym (handle, "lv2_descriptor")) : nullptr;
        for (std::uint32_t i = 0; get != nullptr && get (i) != nullptr; ++i)
            if (std::string (get (i)->URI) == QUORVANE_LV2_URI)
                descriptor = get (i);
    }

    ~Lv2Library()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    void* const handle;
    const LV2_Descriptor* descriptor = nullptr;

    Lv2Library (const Lv2Library&) = delete;
    Lv2Library& operator= (const Lv2Library&) = delete;
};

// One instance made by instantiate() with the features the plug-in requires and freed by
// cleanup(); each has a URID map of its own, so that its thread shares nothing of the host's.
class BareInstance
{
public:
    explicit BareInstance (const LV2_Descriptor& d) : descriptor (d)
    {
        options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.lookup (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t),
                       urids.lookup (LV2_ATOM__Int), &maxBlockLength };
        const LV2_Feature mapFeature { LV2_URID__map, &urids.map };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
        const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* const features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
        handle = descriptor.instantiate (&descriptor, sampleRate, QUORVANE_LV2_BUNDLE, features);
    }

    ~BareInstance()
    {
        if (handle != nullptr)
            descriptor.cleanup (handle);
    }

    // The XML of the state a host would store now, empty when there is no instance.
    std::string savedXml()
    {
        const auto* state = handle != nullptr && descriptor.extension_data != nullptr
                                ? static_cast<const LV2_State_Interface*> (descriptor.extension_data (LV2_STATE__interface))
                                : nullptr;
        if (state == nullptr)
            return {};

        std::string stored;
        const auto store = [] (LV2_State_Handle h, std::uint32_t, const void* value, size_t size, std::uint32_t,
                               std::uint32_t) {
            static_cast<std::string*> (h)->assign (static_cast<const char*> (value), size);
            return LV2_STATE_SUCCESS;
        };
        const LV2_Feature* const noFeatures[] { nullptr };
        state->save (handle, store, &stored, 0, noFeatures);
        while (! stored.empty() && stored.back() == '\0')
            stored.pop_back();
        return stateXml (decodeStateText (stored));
    }

    BareInstance (const BareInstance&) = delete;
    BareInstance& operator= (const BareInstance&) = delete;

private:
    const LV2_Descriptor& descriptor;
    UridMap urids;
    LV2_Options_Option options[2] {};
    LV2_Handle handle = nullptr;
};

// Each instance posts a call to the message thread as it is made, which makes the preset
// folder's user category if it is missing (and installs the factory library the first time).
// Nothing else makes that folder, so it comes back once removed only when an instance made
// after the removal has had its posted call run.
bool userCategoryComesBack (const fs::path& presetFolder)
{
    // Ends only a hang: a message manager that refused the call never runs it.
    constexpr auto patience = std::chrono::minutes (1);
    constexpr auto look = std::chrono::milliseconds (2);
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    // The marker is written last by the first install, which makes the user category first.
    while (! fs::is_directory (presetFolder / "User") || ! fs::is_regular_file (presetFolder / ".factory_version"))
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for (look);
    }
    return true;
}
} // namespace

// One HOME and one opening of the library for the whole program: the library reads where its
// presets go once, when it is opened.
class Lv2Lifetime : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home.emplace ("quorvane-instance-threads");
        library.emplace();
    }

    static void TearDownTestSuite()
    {
        library.reset();
        home.reset();
    }

    void SetUp() override
    {
        ASSERT_NE (library->descriptor, nullptr) << "the library " QUORVANE_LV2_BINARY " offers no " QUORVANE_LV2_URI;
    }

    static inline std::optional<TemporaryHome> home;
    static inline std::optional<Lv2Library> library;
};

// Each thread makes an instance, reads its state and frees it, again and again, with no lock of
// the host around any of it: every instance must be whole (its default sound loaded), the
// framework never shut down under one nor left down for the next.
TEST_F (Lv2Lifetime, InstancesMadeAndFreedOnSeveralThreadsAtOnceAreEachWhole)
{
    constexpr int threads = 2, rounds = 6;

    std::atomic<int> notMade { 0 }, notWhole { 0 };
    std::latch start (threads);
    std::vector<std::thread> hosts;
    for (int t = 0; t < threads; ++t)
        hosts.emplace_back ([&] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round)
            {
                BareInstance instance (*library->descriptor);
                const auto xml = instance.savedXml();
                if (xml.empty())
                    ++notMade;
                else if (xml.find ("presetName=\"Init\"") == std::string::npos)
                    ++notWhole;
            }
        });
    for (auto& host : hosts)
        host.join();

    EXPECT_EQ (notMade.load(), 0) << "instances that could not be made or saved";
    EXPECT_EQ (notWhole.load(), 0) << "instances without their default sound";
}

// One thread frees the last instance while another makes the next, as a host that replaces a
// plug-in does: the new instance must run on a working message loop, never on one that the
// end of the last instance stopped for good. Each round, a call the new instance posted as it
// was made must run. The making thread starts a little later from round to round (up to 30 ms),
// so that the making meets the free at each of its steps, the longest included: the end of the
// message thread, which waits for its loop to notice.
TEST_F (Lv2Lifetime, AnInstanceMadeWhileTheLastIsFreedOnAnotherThreadGetsAWorkingMessageLoop)
{
    constexpr int rounds = 40, laterStarts = 16;
    constexpr auto laterBy = std::chrono::milliseconds (2);
    const auto presets = home->presetFolder();
    const auto dropUserCategory = [&] { fs::remove_all (presets / "User"); };

    dropUserCategory();
    auto last = std::make_unique<BareInstance> (*library->descriptor);
    ASSERT_TRUE (userCategoryComesBack (presets)) << "the first instance's posted call never ran";

    for (int round = 1; round <= rounds; ++round)
    {
        dropUserCategory();
        std::unique_ptr<BareInstance> next;
        std::latch start (2);
        std::thread freeing ([&] {
            start.arrive_and_wait();
            last.reset();
        });
        std::thread making ([&] {
            start.arrive_and_wait();
            std::this_thread::sleep_for ((round % laterStarts) * laterBy);
            next = std::make_unique<BareInstance> (*library->descriptor);
        });
        freeing.join();
        making.join();
        last = std::move (next);

        ASSERT_TRUE (userCategoryComesBack (presets))
            << "round " << round << " of " << rounds
            << ": the instance made while the last was freed never ran its posted call";
    }
}
