/*
 * Runs a JACK client whose real-time callback shares data with the test thread only through
 * atomics. sendMidi stores one packed message that the next process call takes and writes at frame
 * 0, and process reports the input peak, the block count and any non-finite sample. The
 * constructor registers the ports and activates the client; connectTo then wires them to the other
 * client.
 */
#include "JackProbe.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace
{
// Marks a pending message, so that even all-zero bytes differ from 0, which means nothing is
// pending.
constexpr std::uint32_t midiSetBit = 1u << 24;

// Ports of the other client of one type and direction, or none.
bool findPort (jack_client_t* client, const std::string& otherClient, const char* type, unsigned long flags, int index,
               std::string& found)
{
    const char** ports = jack_get_ports (client, ("^" + otherClient + ":").c_str(), type, flags);
    if (ports == nullptr)
        return false;
    int count = 0;
    while (ports[count] != nullptr)
        ++count;
    // An index past the end leaves found untouched and gives false; the list is freed either way.
    if (index < count)
        found = ports[index];
    jack_free (ports);
    return index < count;
}
} // namespace

JackProbe::JackProbe (const std::string& serverName, const std::string& clientName)
{
    jack_status_t status {};
    // Does not start a server, names the server, and fails instead of taking a changed client
    // name.
    const auto options = (jack_options_t) (JackNoStartServer | JackServerName | JackUseExactName);
    client = jack_client_open (clientName.c_str(), options, &status, serverName.c_str());
    if (client == nullptr)
        return;
    midiOut = jack_port_register (client, "notes", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    audioIn[0] = jack_port_register (client, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    audioIn[1] = jack_port_register (client, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (midiOut == nullptr || audioIn[0] == nullptr || audioIn[1] == nullptr
        || jack_set_process_callback (client, &JackProbe::process, this) != 0 || jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackProbe::~JackProbe()
{
    if (client != nullptr)
        jack_client_close (client);
}

std::string JackProbe::name() const
{
    return client != nullptr ? jack_get_client_name (client) : "";
}

bool JackProbe::connectTo (const std::string& otherClient)
{
    std::string midiIn, left, right;
    if (client == nullptr || ! findPort (client, otherClient, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0, midiIn)
        || ! findPort (client, otherClient, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0, left)
        || ! findPort (client, otherClient, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 1, right))
        return false;
    const auto connect = [this] (const std::string& from, const std::string& to) {
        const int result = jack_connect (client, from.c_str(), to.c_str());
        // An existing connection counts as made, so connectTo can be called again until it
        // succeeds.
        return result == 0 || result == EEXIST;
    };
    return connect (jack_port_name (midiOut), midiIn) && connect (left, jack_port_name (audioIn[0]))
           && connect (right, jack_port_name (audioIn[1]));
}

void JackProbe::sendMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    // Overwrites any message not yet taken; e.g. (0x90, 60, 100) packs to 0x01903C64.
    pendingMidi = midiSetBit | ((std::uint32_t) status << 16) | ((std::uint32_t) data1 << 8) | data2;
}

int JackProbe::process (jack_nframes_t frames, void* arg)
{
    auto& self = *static_cast<JackProbe*> (arg);

    void* midi = jack_port_get_buffer (self.midiOut, frames);
    // Cleared every block, so a message goes out once; exchange takes it, and midiSent then turns
    // true.
    jack_midi_clear_buffer (midi);
    if (const auto event = self.pendingMidi.exchange (0); event != 0)
    {
        const jack_midi_data_t bytes[] { (jack_midi_data_t) (event >> 16), (jack_midi_data_t) (event >> 8),
                                         (jack_midi_data_t) event };
        jack_midi_event_write (midi, 0, bytes, sizeof (bytes));
    }

    float blockPeak = 0.0f;
    for (auto* port : self.audioIn)
    {
        const auto* samples = static_cast<const float*> (jack_port_get_buffer (port, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            // A non-finite sample only sets the flag and stays out of the peak.
            if (! std::isfinite (samples[i]))
                self.nonFinite = true;
            else
                blockPeak = std::max (blockPeak, std::abs (samples[i]));
        }
    }
    float seen = self.peak.load();
    // Raises peak only while blockPeak is larger. A failed exchange reloads seen, so a concurrent
    // takePeak reset or a larger value is respected.
    while (blockPeak > seen && ! self.peak.compare_exchange_weak (seen, blockPeak))
    {}
    ++self.blocks;
    return 0;
}
