# JUCE 7.0.5's LV2 wrapper is compiled from a copy made here with a few checked changes. Only
# this translation unit of the plug-in differs from Debian's JUCE; the modules stay as they
# are. Every change replaces a piece of the original that must be there exactly once, so that
# another JUCE version stops the configure instead of compiling a wrapper changed blindly.
#
# 1. run() resizes its audio buffer at the start of every call keeping the old samples, and
#    AudioBuffer only skips the reallocation when the new block is no longer than the last
#    one: a host that varies its block sizes makes run() allocate and free. Nothing needs
#    those samples (inputs are copied in and the processor writes every output).
# 2. The wrapper sends patch:Set only for values that change and never answers patch:Get, so
#    a host reads nothing of the parameters it did not touch itself. The copy answers
#    patch:Get on the audio thread inside run(): without a property with a patch:Set for
#    every parameter, with one for that parameter. Answers are marked in a list made with
#    the parameters and written as far as the output port holds; the rest follow in the
#    next run(). Nothing is allocated there.
# 3. The framework's loop dispatches X events only when the X connection's socket has new
#    bytes, but a request that waits for its reply (the XSync when a pop-up window is
#    destroyed, a property read) reads the events behind it into Xlib's own queue. In a host
#    that drives the loop through the editor's idle call, the expose of the area a closed
#    pop-up uncovered then waited, unpainted, for the next X event. The idle call also runs
#    the loop's fd callbacks: the X one returns at once when Xlib holds nothing, the message
#    queue's when nothing was posted.
# 4. While no editor is open the wrapper's own message thread looked for messages every
#    millisecond (some 3 % of a core in every host, editor closed). The copy of its header
#    waits on the loop's sockets instead (a posted message or an X event wakes it), for at
#    most a bounded time, so that stopping it when an editor opens still comes quickly.
# 5. retrieve() decoded the host's state text with the framework's decoder, which allocates
#    whatever size the text declares before its "." ("-1." aborts the host). The copy hands
#    the text to the program's strict decoder (src/processor/HostStateText.h), which refuses
#    such a text with a reason and leaves the instance's sound as it was.
# 6. An instance made or freed on a host's thread keeps the message thread out meanwhile
#    (src/shared/MessageThreadHold.h). Asking the framework for its lock waits until the loop
#    runs a message: while an editor is open, only in the host's next idle call, which never
#    comes while the host's GUI thread waits for the thread that makes or frees the instance.
#    Both loops of the copy, its own thread's and the idle call's, take a turn around each
#    message they run, so that such a thread waits only for the message under way.
# 7. Every instance holds the framework's initialiser, whose count of holders is a plain int:
#    the first starts the framework, the last shuts it down (deletes the message manager and
#    every object deleted at shutdown). It also holds a share of the wrapper's message thread,
#    whose end stops the message manager's dispatch loop for good: every post is refused from
#    then on, until a shutdown deletes that manager. LV2 lets a host make and free distinct
#    instances at once on threads of its own. A lost count shut the framework down under live
#    instances; and an instance made while the last one was freed could count its initialiser
#    before the last one's went, so that no shutdown followed, and take the thread after the
#    last one's had ended: it ran on a manager that refused every post (no timer, no posted
#    call, a black editor). The copy takes the initialiser and then the thread, and lets go of
#    the thread and then the initialiser, under one lock of the process, so that the count, the
#    thread's start or end, and the framework's start or shutdown they lead to are one step.
#    Order: the lock is taken with nothing else held, only in instantiate() and cleanup()
#    (never on the audio thread) and by the description writer, which takes no thread. An
#    instance takes it before its processor exists and after its processor has gone, so
#    never while it keeps the message thread out (its hold, 6). Under the lock a thread
#    waits only for threads that never take it: the wrapper's message thread, to start when
#    the first instance comes or to end when the last goes, and at a shutdown the
#    framework's timer thread. No editor is open then (an editor's host-driven loop holds a
#    share of the thread, and LV2 frees an editor before its instance), so the host's GUI
#    thread is never the one waited for; and what the message thread may wait for before its
#    next message (an instance's hold, 6) is held only by threads that do not hold the lock.
# 8. The framework's helper that makes the processor also notes which wrapper the library is
#    in a plain static, at every instance: two instances made at once wrote it together. The
#    copy writes it once, at the first instance of the process.
# 9. run() read each event of the host's sequence as far as its type has bytes, whatever size
#    the event declares: a 0-byte MIDI event's first byte, an object's type (body 0 or 4
#    bytes), its properties, a URID value's URID. In a host whose buffer ends where its
#    sequence does, such an event last was read past the buffer's end. The copy walks the
#    sequence itself and hands on only events that lie within it and whose bodies hold what
#    every reader after takes of them; the others are skipped before anything reads them.

include("${CMAKE_CURRENT_LIST_DIR}/JuceCopies.cmake")

function(quorvane_use_patched_lv2_client)
    set(wrapper_target juce_audio_plugin_client_LV2)
    quorvane_juce_source(${wrapper_target} juce_audio_plugin_client_LV2.cpp wrapper_sources)
    get_filename_component(client_dir "${wrapper_sources}" DIRECTORY)
    set(original "${client_dir}/LV2/juce_LV2_Client.cpp")
    file(READ "${original}" text)

    # 1. The buffer resize in run() keeps no samples.
    quorvane_replace_once(text
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);"
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);"
        "buffer resize in run()")

    # 2. patch:Get. The parameter storage keeps the requests...
    quorvane_replace_once(text [==[
    template <typename Callback>
    void forEachChangedParameter (Callback&& callback)
]==] [==[
    // A host's patch:Get for one parameter; an unknown one asks for nothing.
    void requestValue (LV2_URID urid) noexcept
    {
        const auto it = uridToIndexMap.find (urid);

        if (it == uridToIndexMap.end())
            return;

        requestedValues[it->second] = 1;
        anyValueRequested = true;
    }

    // A host's patch:Get without a property: every parameter.
    void requestAllValues() noexcept
    {
        std::fill (requestedValues.begin(), requestedValues.end(), (char) 1);
        anyValueRequested = ! requestedValues.empty();
    }

    // Calls back with each requested parameter in index order while the callback returns
    // true (it sent the value); a false leaves that one and the rest for the next call.
    template <typename Callback>
    void forEachRequestedParameter (Callback&& callback)
    {
        if (! anyValueRequested)
            return;

        for (size_t index = 0; index < requestedValues.size(); ++index)
        {
            if (requestedValues[index] == 0)
                continue;

            if (! callback (*legacyParameters.getParamForIndex ((int) index), indexToUridMap[index]))
                return;

            requestedValues[index] = 0;
        }

        anyValueRequested = false;
    }

    template <typename Callback>
    void forEachChangedParameter (Callback&& callback)
]==] "parameter storage's forEachChangedParameter")

    quorvane_replace_once(text [==[
    FlaggedFloatCache<3> stateCache { (size_t) legacyParameters.getNumParameters() };
]==] [==[
    FlaggedFloatCache<3> stateCache { (size_t) legacyParameters.getNumParameters() };
    // One mark per parameter whose value a host asked for, made here so that run() allocates nothing.
    std::vector<char> requestedValues = std::vector<char> (indexToUridMap.size(), 0);
    bool anyValueRequested = false;
]==] "parameter storage's state cache")

    # ... run() reads them from the input port...
    quorvane_replace_once(text [==[
            patchSetHelper.processPatchSet (event, Callback { *this });
]==] [==[
            patchSetHelper.processPatchSet (event, Callback { *this });
            readPatchGet (event);
]==] "patch:Set handling in run()")

    # ... and answers them after the changed values, with the same writer.
    quorvane_replace_once(text [==[
            if (options.parameterValue)
            {
                lv2_atom_forge_frame_time (forge, 0);

                lv2_shared::ObjectFrame object { forge, (uint32_t) 0, patchSetHelper.mLV2_PATCH__Set };

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__property);
                lv2_atom_forge_urid (forge, paramUrid);

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__value);
                lv2_atom_forge_float (forge, [&]
                {
                    if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                        return rangedParam->convertFrom0to1 (rangedParam->getValue());

                    return param.getValue();
                }());
            }

            if (options.gestureEnd)
                sendTouched (false);
        });
]==] [==[
            if (options.parameterValue)
                writePatchSet (forge, param, paramUrid);

            if (options.gestureEnd)
                sendTouched (false);
        });

        // Values a host asked for, as many as the port holds; the rest go out in the next run().
        parameters.forEachRequestedParameter ([&] (const AudioProcessorParameter& param, LV2_URID paramUrid)
        {
            if (forge->size - forge->offset < patchSetEventBytes)
                return false;

            writePatchSet (forge, param, paramUrid);
            return true;
        });
]==] "patch:Set output in run()")

    quorvane_replace_once(text [==[
    void deactivate() {}
]==] [==[
    // One patch:Set event: its header, the object's, and two properties whose values (a URID,
    // a float) are padded to 8 bytes.
    static constexpr uint32_t patchSetEventBytes = (uint32_t) (sizeof (LV2_Atom_Event) + sizeof (LV2_Atom_Object_Body)
                                                               + 2 * (sizeof (LV2_Atom_Property_Body) + sizeof (uint64_t)));

    void writePatchSet (LV2_Atom_Forge* forge, const AudioProcessorParameter& param, LV2_URID paramUrid) noexcept
    {
        lv2_atom_forge_frame_time (forge, 0);

        lv2_shared::ObjectFrame object { forge, (uint32_t) 0, patchSetHelper.mLV2_PATCH__Set };

        lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__property);
        lv2_atom_forge_urid (forge, paramUrid);

        lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__value);
        lv2_atom_forge_float (forge, [&]
        {
            if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                return rangedParam->convertFrom0to1 (rangedParam->getValue());

            return param.getValue();
        }());
    }

    // patch:Get addressed to the plug-in: without a property it asks for every parameter.
    // Objects come here whole (ReadableEvents), their type and properties within their size.
    void readPatchGet (const LV2_Atom_Event* event) noexcept
    {
        if (event->body.type != patchSetHelper.mLV2_ATOM__Object)
            return;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != mLV2_PATCH__Get)
            return;

        const LV2_Atom* subject  = nullptr;
        const LV2_Atom* property = nullptr;

        LV2_Atom_Object_Query query[] { { patchSetHelper.mLV2_PATCH__subject,  &subject },
                                        { patchSetHelper.mLV2_PATCH__property, &property },
                                        LV2_ATOM_OBJECT_QUERY_END };

        lv2_atom_object_query (object, query);

        if (! patchSetHelper.isPlugin (subject))
            return;

        if (property == nullptr)
            parameters.requestAllValues();
        else if (property->type == patchSetHelper.mLV2_ATOM__URID)
            parameters.requestValue (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
    }

    void deactivate() {}
]==] "deactivate() of the plug-in instance")

    quorvane_replace_once(text [==[
    X (LV2_PATCH__Set)
    X (LV2_STATE__StateChanged)
]==] [==[
    X (LV2_PATCH__Get)
    X (LV2_PATCH__Set)
    X (LV2_STATE__StateChanged)
]==] "plug-in instance's URIDs")

    # 3. The editor's idle call also hands the loop what Xlib has already queued.
    quorvane_replace_once(text [==[
        messageThread->processPendingEvents();
       #endif
    }
]==] [==[
        messageThread->processPendingEvents();

        for (const auto fd : LinuxEventLoopInternal::getRegisteredFds())
        {
            const ::MessageThreadHold::LoopTurn turn;
            LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
        }
       #endif
    }
]==] "idle callback of the editor")
    quorvane_replace_once(text [==[
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
]==] [==[
#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
 #include <poll.h>
#endif

#include "juce_LinuxMessageThread.h"
]==] "include of the Linux message thread")

    # 5. The host's state text goes to the strict decoder.
    quorvane_replace_once(text [==[
        String text (static_cast<const char*> (data), (size_t) size);
        MemoryBlock block;
        block.fromBase64Encoding (text);
        processor->setStateInformation (block.getData(), (int) block.getSize());
]==] [==[
        ::HostStateText::restore (*processor, static_cast<const char*> (data), (size_t) size);
]==] "state text decoding in retrieve()")
    quorvane_replace_once(text [==[
#include <fstream>
]==] [==[
#include <fstream>

#include "processor/HostStateText.h"
]==] "include of <fstream>")

    # 7. One initialiser and message thread at a time, in a holder whose making and going take
    #    the process's lock.
    quorvane_replace_once(text [==[
class LV2PluginInstance : private AudioProcessorListener
{
]==] [==[
// The framework's initialiser, and for an instance the wrapper's message thread, made and
// destroyed under one lock of the process: the initialiser's count of holders is a plain int,
// the first holder starts the framework and the last shuts it down, and the end of the thread
// stops the message manager's dispatch loop for good. With both under the lock, the thread
// never ends while another instance's count keeps the framework up.
class LockedJuceInitialiser
{
public:
    enum class Loop
    {
        none,          // the description writer: nothing of it needs messages
        messageThread  // an instance, which runs on the wrapper's message thread
    };

    explicit LockedJuceInitialiser (Loop loop)
    {
        const std::scoped_lock held (processLock());
        initialiser.emplace();

       #if JUCE_LINUX || JUCE_BSD
        if (loop == Loop::messageThread)
            messageThread.emplace();
       #else
        ignoreUnused (loop);
       #endif
    }

    ~LockedJuceInitialiser()
    {
        const std::scoped_lock held (processLock());
       #if JUCE_LINUX || JUCE_BSD
        messageThread.reset();
       #endif
        initialiser.reset();
    }

private:
    static std::mutex& processLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::optional<ScopedJuceInitialiser_GUI> initialiser;

   #if JUCE_LINUX || JUCE_BSD
    std::optional<SharedResourcePointer<MessageThread>> messageThread;
   #endif

    JUCE_DECLARE_NON_COPYABLE (LockedJuceInitialiser)
    JUCE_DECLARE_NON_MOVEABLE (LockedJuceInitialiser)
};

class LV2PluginInstance : private AudioProcessorListener
{
]==] "declaration of the plug-in instance")
    quorvane_replace_once(text [==[
    ScopedJuceInitialiser_GUI scopedJuceInitialiser;

   #if JUCE_LINUX || JUCE_BSD
    SharedResourcePointer<MessageThread> messageThread;
   #endif
]==] [==[
    LockedJuceInitialiser scopedJuceInitialiser { LockedJuceInitialiser::Loop::messageThread };
]==] "plug-in instance's initialiser and message thread")
    quorvane_replace_once(text [==[
        const ScopedJuceInitialiser_GUI scope;
        const auto processor = LV2PluginInstance::createProcessorInstance();
]==] [==[
        const LockedJuceInitialiser scope { LockedJuceInitialiser::Loop::none };
        const auto processor = LV2PluginInstance::createProcessorInstance();
]==] "description writer's initialiser")

    # 8. The wrapper type noted once.
    quorvane_replace_once(text [==[
        auto result = createPluginFilterOfType (AudioProcessor::wrapperType_LV2);
]==] [==[
        [[maybe_unused]] static const bool loadedAsLv2 = []
        {
            PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_LV2;
            return true;
        }();

        AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_LV2);
        auto result = rawToUniquePtr (::createPluginFilter());
        AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Undefined);
        jassert (result != nullptr && result->wrapperType == AudioProcessor::wrapperType_LV2);
]==] "processor's making")

    # 9. Only events read within their sizes reach run().
    quorvane_replace_once(text [==[
//==============================================================================
class Ports
{
]==] [==[
//==============================================================================
// A host's input sequence, event by event, as far as each can be read within the sizes the
// sequence and the event declare. Past an event that runs beyond the sequence's end nothing
// more is in it; an event whose body is too short for its type is skipped.
class ReadableEvents
{
public:
    explicit ReadableEvents (LV2_URID_Map map)
        : midiEvent (map.map (map.handle, LV2_MIDI__MidiEvent)),
          object (map.map (map.handle, LV2_ATOM__Object)),
          blank (map.map (map.handle, LV2_ATOM__Blank)),
          urid (map.map (map.handle, LV2_ATOM__URID))
    {
    }

    template <typename Callback>
    void forEach (const LV2_Atom_Sequence& sequence, Callback&& callback) const noexcept
    {
        const auto* body = reinterpret_cast<const uint8_t*> (&sequence.body);
        const size_t size = sequence.atom.size;

        for (size_t offset = sizeof (LV2_Atom_Sequence_Body);
             offset <= size && size - offset >= sizeof (LV2_Atom_Event);)
        {
            const auto& event = *reinterpret_cast<const LV2_Atom_Event*> (body + offset);
            const size_t eventBody = offset + sizeof (LV2_Atom_Event);

            if (event.body.size > size - eventBody)
                return;

            if (holdsWhatItsTypeNeeds (event.body))
                callback (&event);

            offset = eventBody + padded (event.body.size);
        }
    }

private:
    // The framework's MIDI buffer reads an event's status byte to learn its length.
    static constexpr uint32_t midiStatusBytes = 1;

    // Atoms in a sequence or an object start at multiples of this.
    static constexpr size_t atomAlignment = 8;

    static size_t padded (size_t bytes) noexcept
    {
        return (bytes + atomAlignment - 1) / atomAlignment * atomAlignment;
    }

    bool holdsWhatItsTypeNeeds (const LV2_Atom& atom) const noexcept
    {
        if (atom.type == midiEvent)
            return atom.size >= midiStatusBytes;

        if (atom.type == object || atom.type == blank)
            return isWholeObject (reinterpret_cast<const LV2_Atom_Object&> (atom));

        return true;
    }

    // Its id and type, then properties, each with its key, context and value within the
    // object, a URID value (what a subject or property is) holding its URID. Numbers are read
    // only at their exact sizes.
    bool isWholeObject (const LV2_Atom_Object& atom) const noexcept
    {
        const size_t size = atom.atom.size;

        if (size < sizeof (LV2_Atom_Object_Body))
            return false;

        const auto* body = reinterpret_cast<const uint8_t*> (&atom.body);

        for (size_t offset = sizeof (LV2_Atom_Object_Body); offset < size;)
        {
            if (size - offset < sizeof (LV2_Atom_Property_Body))
                return false;

            const auto& property = *reinterpret_cast<const LV2_Atom_Property_Body*> (body + offset);
            const size_t valueBody = offset + sizeof (LV2_Atom_Property_Body);

            if (property.value.size > size - valueBody
                || (property.value.type == urid && property.value.size < sizeof (LV2_URID)))
                return false;

            offset = valueBody + padded (property.value.size);
        }

        return true;
    }

    const LV2_URID midiEvent, object, blank, urid;
};

class Ports
{
]==] "declaration of the ports")
    quorvane_replace_once(text [==[
            for (const auto* event : lv2_shared::SequenceIterator { lv2_shared::SequenceWithSize { inputData } })
                callback (event);
]==] [==[
            readableEvents.forEach (*inputData, callback);
]==] "input event loop of the ports")
    quorvane_replace_once(text [==[
          mLV2_ATOM__Sequence (map.map (map.handle, LV2_ATOM__Sequence))
]==] [==[
          mLV2_ATOM__Sequence (map.map (map.handle, LV2_ATOM__Sequence)),
          readableEvents (map)
]==] "ports' constructor")
    quorvane_replace_once(text [==[
    const LV2_URID mLV2_ATOM__Sequence;
]==] [==[
    const LV2_URID mLV2_ATOM__Sequence;
    const ReadableEvents readableEvents;
]==] "ports' URIDs")

    # 4. The message thread waits on the loop's sockets rather than sleeping 1 ms between looks
    #    (and takes turns, 6).
    set(thread_original "${client_dir}/utility/juce_LinuxMessageThread.h")
    file(READ "${thread_original}" thread_text)
    quorvane_replace_once(thread_text [==[
        while (! threadShouldExit())
        {
            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);
        }
]==] [==[
        // Longest wait for the loop's sockets: how soon stop() finds the thread.
        constexpr int maxIdleWaitMs = 20;
        std::vector<pollfd> watched;

        while (! threadShouldExit())
        {
            if (dispatchInTurn())
                continue;

            watched.clear();

            for (const auto fd : LinuxEventLoopInternal::getRegisteredFds())
                watched.push_back ({ fd, POLLIN, 0 });

            ::poll (watched.data(), (nfds_t) watched.size(), maxIdleWaitMs);
        }
]==] "message thread's loop")

    # 6. Both loops take a turn around each message they run.
    quorvane_replace_once(thread_text [==[
namespace juce
{

// Implemented in juce_linux_Messaging.cpp
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
]==] [==[
#include "shared/MessageThreadHold.h"

namespace juce
{

// Implemented in juce_linux_Messaging.cpp
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

// Runs the next message, if there is one, in a turn of its own.
inline bool dispatchInTurn()
{
    const ::MessageThreadHold::LoopTurn turn;
    return dispatchNextMessageOnSystemQueue (true);
}
]==] "declaration of the message dispatch")
    quorvane_replace_once(thread_text [==[
public:
    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        start();
    }
]==] [==[
private:
    // Made before the thread starts, gone after it has ended.
    ::MessageThreadHold::TurnTakingLoop takingTurns;

public:
    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        start();
    }
]==] "message thread's constructor")
    quorvane_replace_once(thread_text [==[
        for (;;)
            if (! dispatchNextMessageOnSystemQueue (true))
                return;
]==] [==[
        for (;;)
            if (! dispatchInTurn())
                return;
]==] "host-driven loop's dispatch")
    quorvane_write_if_changed("${CMAKE_BINARY_DIR}/juce_lv2_client/juce_LinuxMessageThread.h" "${thread_text}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${thread_original}")

    set(copy "${CMAKE_BINARY_DIR}/juce_lv2_client/juce_LV2_Client.cpp")
    quorvane_write_if_changed("${copy}" "${text}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
    quorvane_compile_copy_instead(${wrapper_target} juce_audio_plugin_client_LV2.cpp "${copy}")
endfunction()
