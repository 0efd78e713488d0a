#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// A JACK client on a named server that plays the keyboard and the speakers of a host under
// test: it sends MIDI from its output port and measures what arrives at its two audio inputs.
// Its process callback touches only atomics.
class JackProbe
{
public:
    JackProbe (const std::string& serverName, const std::string& clientName);
    ~JackProbe();

    bool isOpen() const { return client != nullptr; }
    std::string name() const;

    // Connects the MIDI output to the other client's first MIDI input and its first two
    // audio outputs to the inputs; false while the other client's ports are not there yet.
    bool connectTo (const std::string& otherClient);

    // Sent at the start of the next block.
    void sendMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    bool midiSent() const { return pendingMidi.load() == 0; }

    // The largest absolute input sample since the last call, and the number of blocks run.
    float takePeak() { return peak.exchange (0.0f); }
    std::uint64_t blocksRun() const { return blocks.load(); }
    bool sawNonFinite() const { return nonFinite.load(); }

private:
    static int process (jack_nframes_t frames, void* self);

    jack_client_t* client = nullptr;
    jack_port_t* midiOut = nullptr;
    std::array<jack_port_t*, 2> audioIn {};
    std::atomic<std::uint32_t> pendingMidi { 0 }; // status, data1, data2 and a set bit
    std::atomic<float> peak { 0.0f };
    std::atomic<std::uint64_t> blocks { 0 };
    std::atomic<bool> nonFinite { false };

    JackProbe (const JackProbe&) = delete;
    JackProbe& operator= (const JackProbe&) = delete;
};
