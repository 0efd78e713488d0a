#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace TestAudioFiles
{
// A short sine written by the framework's writer for the format of the file's extension;
// an empty File when the format cannot be written.
inline juce::File writeSine (const juce::File& file, int channels = 1, int frames = 441, float peak = 0.5f,
                             int bits = 16)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return {};
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, peak * std::sin (0.1f * (float) i));
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), 44100.0, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    return file;
}

// The same sine encoded as MP3 by Debian's lame (scripts/setup.sh installs it), which the
// framework can read but not write; an empty File when the encoder fails or is missing.
inline juce::File writeSineMp3 (const juce::File& file, int channels = 1, int frames = 4410, float peak = 0.5f)
{
    const auto wav = file.withFileExtension ("wav");
    if (writeSine (wav, channels, frames, peak) == juce::File())
        return {};
    juce::ChildProcess lame;
    const juce::StringArray command { "lame", "--quiet", "--resample",          "44.1",
                                      "-b",   "64",      wav.getFullPathName(), file.getFullPathName() };
    const bool encoded = lame.start (command, juce::ChildProcess::wantStdErr) && lame.waitForProcessToFinish (60000)
                         && lame.getExitCode() == 0;
    wav.deleteFile();
    return encoded && file.existsAsFile() ? file : juce::File();
}
} // namespace TestAudioFiles
