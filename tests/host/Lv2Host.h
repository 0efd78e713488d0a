/*
 * Hosts the built LV2 bundle for the tests through lilv. Lv2World loads the bundle and finds the
 * plug-in by QUORVANE_LV2_URI. Lv2Instance instantiates it with URID map and unmap, options and
 * bounded block length, connects every audio, control and atom port to buffers it owns, and
 * activates it. Callers queue parameter sets and patch:Get requests, which writeInput forges at
 * frame 0, ahead of the block's MIDI events, when the next block runs; sentValues then reads the
 * patch:Set answers from the output sequence. saveState and restoreState pass the state as one
 * string property, and the free functions at the end convert between that text, its binary wrapper
 * and the XML inside.
 */
#pragma once

// A small LV2 host on lilv: loads the built bundle, instantiates the plug-in with the
// features a real host offers, connects its ports and runs it.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Gives the plug-in its URID map and unmap features; ids start at 1 and grow by one for each new
// URI, so the same URI always gets the same id for the life of the object.
class UridMap
{
public:
    // Both feature structs carry `this` as their handle, so the lambdas find this object again;
    // the features stay valid only while this object stays at the same address.
    UridMap()
    {
        map.handle = this;
        map.map = [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->lookup (uri); };
        unmap.handle = this;
        unmap.unmap = [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<UridMap*> (h)->reverse (urid); };
    }

    // The first call for a URI appends it and hands out its position plus one, so the first URI
    // gets 1 and the third new one gets 3; repeated calls return the stored id.
    LV2_URID lookup (const char* uri)
    {
        auto it = ids.find (uri);
        if (it != ids.end())
            return it->second;
        uris.push_back (uri);
        const auto id = (LV2_URID) uris.size();
        ids[uri] = id;
        return id;
    }

    // Ids run from 1 to uris.size(), so id 1 is uris[0]; 0 and any id not handed out give nullptr.
    const char* reverse (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    LV2_URID_Map map {};
    LV2_URID_Unmap unmap {};

private:
    // Finds the id of a URI already mapped; uris keeps the reverse direction by position.
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

// Owns the lilv world that holds the loaded bundle; `plugin` belongs to that world and stays null
// when the bundle does not offer QUORVANE_LV2_URI.
struct Lv2World
{
    Lv2World()
    {
        // Only this one bundle is loaded, not the system's installed plug-ins, so every lookup
        // below sees just the built description.
        world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri (world, nullptr, QUORVANE_LV2_BUNDLE);
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
        LilvNode* uri = lilv_new_uri (world, QUORVANE_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }

    // Freeing the world also frees `plugin` and everything else lilv owns, so neither may be used
    // after this.
    ~Lv2World() { lilv_world_free (world); }

    // Returns a new node that the caller must free with lilv_node_free.
    LilvNode* uri (const char* s) { return lilv_new_uri (world, s); }

    // The single value of a property of a subject in the loaded description (to be freed).
    LilvNode* value (const LilvNode* subject, const char* property)
    {
        LilvNode* predicate = uri (property);
        // With a null object lilv_world_get returns one matching value, or null when the subject
        // lacks the property.
        LilvNode* found = lilv_world_get (world, subject, predicate, nullptr);
        lilv_node_free (predicate);
        return found;
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

// Runs one plug-in instance for tests. Every buffer it connects belongs to this object, so the
// instance must outlive each call to run and must stay where it is. When instantiation fails,
// valid() is false and nothing else may be called.
class Lv2Instance
{
public:
    // Both the audio buffers' length and the maxBlockLength option; a run of more frames than this
    // would write past the audio buffers.
    static constexpr int maxBlock = 4096;

    Lv2Instance (Lv2World& w, double rate) : world (w), sampleRate (rate)
    {
        // A sequence size of 1 << 16 bytes matches seqBytes, the size of each atom buffer.
        const int32_t minBlock = 1, maxBlockSize = maxBlock, seqSize = 1 << 16;
        const float rateF = (float) rate;
        const auto atomInt = urids.lookup (LV2_ATOM__Int);
        const auto atomFloat = urids.lookup (LV2_ATOM__Float);
        // The fifth, all-zero entry ends the list, as the options feature requires; the value
        // pointers set here point at locals and are replaced just below.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids.lookup (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt,
              &minBlock },
            { LV2_OPTIONS_INSTANCE, 0, urids.lookup (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt,
              &maxBlockSize },
            { LV2_OPTIONS_INSTANCE, 0, urids.lookup (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), atomInt, &seqSize },
            { LV2_OPTIONS_INSTANCE, 0, urids.lookup ("http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float),
              atomFloat, &rateF },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        // lilv copies nothing: keep the option values alive by copying them.
        minBlockValue = minBlock;
        maxBlockValue = maxBlockSize;
        seqSizeValue = seqSize;
        rateValue = rateF;
        // These members live as long as the instance, unlike the locals, so the plug-in may keep
        // and read these pointers after instantiation.
        options[0].value = &minBlockValue;
        options[1].value = &maxBlockValue;
        options[2].value = &seqSizeValue;
        options[3].value = &rateValue;

        mapFeature = { LV2_URID__map, &urids.map };
        unmapFeature = { LV2_URID__unmap, &urids.unmap };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        // The trailing nullptr ends the feature array that lilv and the state calls walk.
        features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (world.plugin, rate, features.data());
        // Returning early leaves every URID below at 0 and no port connected; valid() reports the
        // failure.
        if (instance == nullptr)
            return;

        midiEventType = urids.lookup (LV2_MIDI__MidiEvent);
        patchSet = urids.lookup (LV2_PATCH__Set);
        patchGet = urids.lookup (LV2_PATCH__Get);
        objectType = urids.lookup (LV2_ATOM__Object);
        uridType = urids.lookup (LV2_ATOM__URID);
        floatType = atomFloat;
        patchProperty = urids.lookup (LV2_PATCH__property);
        patchValue = urids.lookup (LV2_PATCH__value);
        atomString = urids.lookup (LV2_ATOM__String);
        sequenceType = urids.lookup (LV2_ATOM__Sequence);
        chunkType = urids.lookup (LV2_ATOM__Chunk);
        // The forge writes atoms with ids from this same map, so the plug-in reads back the same
        // URIDs.
        lv2_atom_forge_init (&forge, &urids.map);

        const auto numPorts = lilv_plugin_get_num_ports (world.plugin);
        // Indexed by port index for all ports, so a control port's value lives at
        // controlValues[i]; the vector is not resized afterwards, which keeps the connected
        // pointers valid.
        controlValues.assign (numPorts, 0.0f);
        std::vector<float> mins (numPorts), maxs (numPorts), defs (numPorts);
        // Ports with no default come back as NaN, which is why control defaults are checked with
        // isnan below.
        lilv_plugin_get_port_ranges_float (world.plugin, mins.data(), maxs.data(), defs.data());

        LilvNode* audioClass = world.uri (LILV_URI_AUDIO_PORT);
        LilvNode* controlClass = world.uri (LILV_URI_CONTROL_PORT);
        LilvNode* atomClass = world.uri (LV2_ATOM__AtomPort);
        LilvNode* inputClass = world.uri (LILV_URI_INPUT_PORT);

        // Storing the atom buffers as uint64_t gives the 8-byte alignment that atoms need; 65536
        // bytes become 8192 elements.
        inputAtom.resize (seqBytes / sizeof (uint64_t));
        outputAtom.resize (seqBytes / sizeof (uint64_t));
        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (world.plugin, i);
            const bool isInput = lilv_port_is_a (world.plugin, port, inputClass);
            if (lilv_port_is_a (world.plugin, port, audioClass))
            {
                audioOut.emplace_back (maxBlock, 0.0f);
                lilv_instance_connect_port (instance, i, audioOut.back().data());
            }
            else if (lilv_port_is_a (world.plugin, port, controlClass))
            {
                // The control port starts at its described default, or 0 when it has none.
                controlValues[i] = std::isnan (defs[i]) ? 0.0f : defs[i];
                const char* sym = lilv_node_as_string (lilv_port_get_symbol (world.plugin, port));
                // Lets tests find a control port's index from its symbol.
                controlIndex[sym] = i;
                lilv_instance_connect_port (instance, i, &controlValues[i]);
            }
            else if (lilv_port_is_a (world.plugin, port, atomClass))
            {
                // Every atom input shares inputAtom and every atom output shares outputAtom;
                // inputAtomPort keeps the last input atom port found, which runEndingWith
                // reconnects.
                lilv_instance_connect_port (instance, i,
                                            isInput ? (void*) inputAtom.data() : (void*) outputAtom.data());
                if (isInput)
                    inputAtomPort = i;
            }
        }
        // Connect audio pointers again: the vector may have moved while growing.
        size_t a = 0;
        // Pointers handed out in the first loop may point into storage that emplace_back later
        // released; walking the ports in the same order pairs the a-th audio port with audioOut[a]
        // again.
        for (uint32_t i = 0; i < numPorts; ++i)
            if (lilv_port_is_a (world.plugin, lilv_plugin_get_port_by_index (world.plugin, i), audioClass))
                lilv_instance_connect_port (instance, i, audioOut[a++].data());

        lilv_node_free (audioClass);
        lilv_node_free (controlClass);
        lilv_node_free (atomClass);
        lilv_node_free (inputClass);
        // Activation comes after all ports are connected, so the first run finds every buffer in
        // place.
        lilv_instance_activate (instance);
    }

    ~Lv2Instance()
    {
        // A failed instantiation has nothing to deactivate or free.
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    bool valid() const { return instance != nullptr; }

    // A MIDI event as the host gives it: the first `size` of its bytes.
    struct MidiEvent
    {
        // The sample offset within the block at which the event is placed.
        int frame;
        uint8_t bytes[3];
        // Defaults to three bytes; a smaller size sends only the first bytes, as with two-byte
        // messages.
        uint32_t size = 3;
    };

    // Sets a parameter, by identifier and plain value, at the start of the next block.
    void setParameter (const std::string& id, float value)
    {
        // Stored as the full property URI, which writeInput maps to a URID when the next block is
        // written; values queued before one run go out together, in call order.
        pendingParameters.emplace_back (std::string (QUORVANE_LV2_URI) + ":" + id, value);
    }

    // Asks with a patch:Get at the start of the next block for one parameter's value, or
    // for every parameter's with no identifier.
    void requestValues (const std::string& id = {})
    {
        // An empty identifier stays empty, so writeInput forges a patch:Get without a property.
        pendingRequests.push_back (id.empty() ? id : std::string (QUORVANE_LV2_URI) + ":" + id);
    }

    // The parameter values the plug-in sent in the last block (its patch:Set events), in
    // order, by identifier.
    std::vector<std::pair<std::string, float>> sentValues()
    {
        std::vector<std::pair<std::string, float>> sent;
        // Reads the output buffer as the plug-in left it after the last run.
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (outputAtom.data());
        // writeInput marks the buffer as a Chunk before each run; if the plug-in did not write a
        // sequence the type is still Chunk and no values are returned.
        if (sequence->atom.type != sequenceType)
            return sent;
        const std::string prefix = std::string (QUORVANE_LV2_URI) + ":";
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            // Only patch:Set objects count; MIDI output and other objects are skipped.
            if (event->body.type != objectType || object->body.otype != patchSet)
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
            // An answer with a missing property or value, or one whose property is not a URID or
            // whose value is not a Float, is left out.
            if (property == nullptr || value == nullptr || property->type != uridType || value->type != floatType)
                continue;
            const std::string uri = urids.reverse (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
            // The prefix is stripped only where the URI starts with it, so "<plug-in
            // URI>:mainGain_" becomes "mainGain_", while a foreign property URI stays whole.
            sent.emplace_back (uri.rfind (prefix, 0) == 0 ? uri.substr (prefix.size()) : uri,
                               reinterpret_cast<const LV2_Atom_Float*> (value)->body);
        }
        return sent;
    }

    // Runs one block; MIDI events are placed at their frames.
    void run (int numFrames, const std::vector<MidiEvent>& events = {})
    {
        // Queued parameters and requests go into this block's input, so they reach the plug-in at
        // frame 0 before any MIDI event.
        writeInput (events);
        lilv_instance_run (instance, (uint32_t) numFrames);
    }

    // An atom as a host may put it in a sequence: any type, any body.
    struct RawEvent
    {
        int frame;
        LV2_URID type;
        std::vector<uint8_t> body;
    };

    // Runs one block whose input buffer is allocated at exactly the size of its sequence: the
    // events, then `last`, after which the sequence and the buffer end (no padding).
    void runEndingWith (int numFrames, const std::vector<MidiEvent>& events, const RawEvent& last)
    {
        writeInput (events);
        // Reads back the sequence writeInput just forged, so its atom.size covers the sequence
        // header and all events written so far.
        const auto& written = *reinterpret_cast<const LV2_Atom_Sequence*> (inputAtom.data());
        const size_t before = sizeof (LV2_Atom) + written.atom.size;
        // Adds one event header and the raw body with no padding; a 3-byte body adds 16 + 3 bytes
        // after `before`.
        const size_t total = before + sizeof (LV2_Atom_Event) + last.body.size();
        const auto exact = std::make_unique<uint8_t[]> (total);
        std::memcpy (exact.get(), inputAtom.data(), before);
        LV2_Atom_Event header {};
        header.time.frames = last.frame;
        header.body = { (uint32_t) last.body.size(), last.type };
        std::memcpy (exact.get() + before, &header, sizeof (header));
        if (! last.body.empty())
            std::memcpy (exact.get() + before + sizeof (header), last.body.data(), last.body.size());
        // The sequence size now runs to the end of the buffer, so a reader that rounds the last
        // event up to 8 bytes steps past the allocation.
        reinterpret_cast<LV2_Atom_Sequence*> (exact.get())->atom.size = (uint32_t) (total - sizeof (LV2_Atom));

        // The exact buffer is connected for this one run only; inputAtom is reconnected before
        // `exact` is freed at the end of the scope.
        lilv_instance_connect_port (instance, inputAtomPort, exact.get());
        lilv_instance_run (instance, (uint32_t) numFrames);
        lilv_instance_connect_port (instance, inputAtomPort, inputAtom.data());
    }

    // Fills the input sequence of the next block (pending parameters, then the events) and
    // clears the output sequence; lilv_instance_run then plays it.
    void writeInput (const std::vector<MidiEvent>& events)
    {
        // Each block starts writing at the front of the input buffer, so events from the previous
        // block are overwritten.
        lv2_atom_forge_set_buffer (&forge, (uint8_t*) inputAtom.data(), seqBytes);
        LV2_Atom_Forge_Frame frame;
        // Frame-time stamps, because every event below is placed with lv2_atom_forge_frame_time.
        lv2_atom_forge_sequence_head (&forge, &frame, 0);
        for (const auto& [uri, value] : pendingParameters)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, patchSet);
            lv2_atom_forge_key (&forge, patchProperty);
            lv2_atom_forge_urid (&forge, urids.lookup (uri.c_str()));
            lv2_atom_forge_key (&forge, patchValue);
            lv2_atom_forge_float (&forge, value);
            // Closes the object so the forge writes its final size before the next event begins.
            lv2_atom_forge_pop (&forge, &object);
        }
        // Queued sets are sent only once; a later run without new calls sends none of them.
        pendingParameters.clear();
        for (const auto& uri : pendingRequests)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, patchGet);
            if (! uri.empty())
            {
                lv2_atom_forge_key (&forge, patchProperty);
                lv2_atom_forge_urid (&forge, urids.lookup (uri.c_str()));
            }
            lv2_atom_forge_pop (&forge, &object);
        }
        pendingRequests.clear();
        // Events are written in the given order with their frames; the forge does not sort them by
        // time.
        for (const auto& e : events)
        {
            lv2_atom_forge_frame_time (&forge, e.frame);
            lv2_atom_forge_atom (&forge, e.size, midiEventType);
            lv2_atom_forge_write (&forge, e.bytes, e.size);
        }
        lv2_atom_forge_pop (&forge, &frame);

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outputAtom.data());
        // Marks the output buffer as an empty Chunk whose size is the capacity offered, the form a
        // host gives an atom output before each run.
        out->atom.type = chunkType;
        // With outputBytes at 1024 the plug-in is offered 1016 bytes of body after the 8-byte atom
        // header.
        out->atom.size = outputBytes - sizeof (LV2_Atom);
    }

    const LV2_State_Interface* stateInterface() const
    {
        // Returns null when the plug-in offers no state interface; saveState and restoreState call
        // through this pointer without checking it.
        return static_cast<const LV2_State_Interface*> (
            lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    }

    // The plug-in's state as the host stores it: one string property.
    std::string saveState()
    {
        struct Store
        {
            static LV2_State_Status fn (LV2_State_Handle h, uint32_t, const void* value, size_t size, uint32_t,
                                        uint32_t)
            {
                // Each stored property replaces the string, so only the last one the plug-in
                // stores is kept.
                static_cast<std::string*> (h)->assign (static_cast<const char*> (value), size);
                return LV2_STATE_SUCCESS;
            }
        };
        std::string stored;
        stateInterface()->save (lilv_instance_get_handle (instance), &Store::fn, &stored, 0, features.data());
        // A stored string atom may end in its terminating zero; stripping trailing zeros leaves
        // just the text.
        while (! stored.empty() && stored.back() == '\0')
            stored.pop_back();
        return stored;
    }

    void restoreState (const std::string& stored)
    {
        struct Retrieve
        {
            Lv2Instance* self;
            const std::string* text;
            // Answers every key with the same text, whatever the plug-in asks for.
            static const void* fn (LV2_State_Handle h, uint32_t, size_t* size, uint32_t* type, uint32_t* flags)
            {
                auto* r = static_cast<Retrieve*> (h);
                *size = r->text->size() + 1;
                *type = r->self->atomString;
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                return r->text->c_str();
            }
        } retrieve { this, &stored };
        // `retrieve` lives on this stack frame, so the plug-in may read the text only while this
        // call lasts.
        stateInterface()->restore (lilv_instance_get_handle (instance), &Retrieve::fn, &retrieve, 0, features.data());
    }

    // The world must outlive the instance, since the plug-in and its port descriptions belong to
    // it.
    Lv2World& world;
    double sampleRate;
    UridMap urids;
    LV2_Atom_Forge forge {};
    LV2_URID midiEventType = 0, sequenceType = 0, chunkType = 0;
    LV2_URID patchSet = 0, patchProperty = 0, patchValue = 0, atomString = 0;
    LV2_URID patchGet = 0, objectType = 0, uridType = 0, floatType = 0;
    // Queued by setParameter and requestValues; writeInput sends and clears both on the next run.
    std::vector<std::pair<std::string, float>> pendingParameters;
    std::vector<std::string> pendingRequests;
    std::vector<LV2_Options_Option> options { 5 };
    int32_t minBlockValue = 0, maxBlockValue = 0, seqSizeValue = 0;
    float rateValue = 0;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audioOut;
    std::vector<float> controlValues;
    std::map<std::string, uint32_t> controlIndex;
    // The byte size of each atom buffer and the largest value outputBytes may take.
    static constexpr uint32_t seqBytes = 1 << 16;
    // What the output port offers the plug-in, at most seqBytes: a host may offer less.
    uint32_t outputBytes = seqBytes;
    // Buffers for every atom input and output port, each seqBytes long.
    std::vector<uint64_t> inputAtom, outputAtom;
    // The index of the input atom port that runEndingWith swaps its own buffer into.
    uint32_t inputAtomPort = 0;
};

// The alphabet of the base64 variant the plug-in stores its state in.
inline const std::string stateTextAlphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// Decodes the base64 variant the plug-in stores its state in: the byte count, a ".", then
// six bits per character, least significant first, over the alphabet above.
inline std::string decodeStateText (const std::string& text)
{
    const auto& alphabet = stateTextAlphabet;
    // Text without a dot has no byte count, and the result is empty.
    const auto dot = text.find ('.');
    if (dot == std::string::npos)
        return {};
    // std::stoul throws on a count that is not a number, and a huge count allocates that many
    // bytes before any character is read.
    const auto numBytes = (size_t) std::stoul (text.substr (0, dot));
    std::string bytes (numBytes, '\0');
    size_t bit = 0;
    // Each character adds six bits, and reading stops when numBytes * 8 bits are filled or the
    // text ends; 2 bytes need 16 bits, so 3 characters, the last giving only its low 4 bits.
    for (size_t i = dot + 1; i < text.size() && bit < numBytes * 8; ++i, bit += 6)
    {
        const auto value = alphabet.find (text[i]);
        for (size_t b = 0; b < 6 && bit + b < numBytes * 8; ++b)
            if ((value >> b) & 1)
                bytes[(bit + b) / 8] = (char) (bytes[(bit + b) / 8] | (1 << ((bit + b) % 8)));
    }
    return bytes;
}

// The other way: bytes as the plug-in's state text.
inline std::string encodeStateText (const std::string& bytes)
{
    // The byte count is written first, so decodeStateText knows where to stop inside the last
    // character.
    std::string text = std::to_string (bytes.size()) + ".";
    const size_t numBits = bytes.size() * 8;
    for (size_t bit = 0; bit < numBits; bit += 6)
    {
        size_t value = 0;
        // The same bit order as decodeStateText, read back: 3 bytes are 24 bits and become exactly
        // 4 characters.
        for (size_t b = 0; b < 6 && bit + b < numBits; ++b)
            value |= (size_t) (((unsigned char) bytes[(bit + b) / 8] >> ((bit + b) % 8)) & 1) << b;
        text.push_back (stateTextAlphabet[value]);
    }
    return text;
}

// XML text in the plug-in's binary state wrapper.
inline std::string wrapStateXml (const std::string& xml)
{
    // The header is the magic value, then the XML length, each as 4 bytes in the machine's byte
    // order, followed by the XML and one zero byte.
    const uint32_t magic = 0x21324356u, length = (uint32_t) xml.size();
    std::string blob (8, '\0');
    std::memcpy (blob.data(), &magic, 4);
    std::memcpy (blob.data() + 4, &length, 4);
    return blob + xml + '\0';
}

// The XML text inside the plug-in's binary state wrapper (magic, length, text, zero).
inline std::string stateXml (const std::string& blob)
{
    // A blob shorter than 9 bytes cannot hold the 8-byte header and the closing zero.
    if (blob.size() < 9)
        return {};
    uint32_t magic = 0, length = 0;
    std::memcpy (&magic, blob.data(), 4);
    std::memcpy (&length, blob.data() + 4, 4);
    // A wrong magic, or a declared length running past the end of the blob, gives an empty string
    // rather than a partial text.
    if (magic != 0x21324356u || 8 + (size_t) length > blob.size())
        return {};
    return blob.substr (8, length);
}

// The stored value of one parameter in a state's XML, NaN when it is missing.
inline double storedParameter (const std::string& xml, const std::string& id)
{
    // Finds the first PARAM element with this exact id; its attributes must appear in this order
    // and spelling for it to match.
    const std::string key = "<PARAM id=\"" + id + "\" value=\"";
    const auto at = xml.find (key);
    // strtod stops at the closing quote, so value="-3.5" gives -3.5.
    return at == std::string::npos ? std::nan ("") : std::strtod (xml.c_str() + at + key.size(), nullptr);
}
