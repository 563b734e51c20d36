#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Streams 16-bit PCM to a WAV file; the header's sizes are kept current after every write, so
// the file is valid even if the run is cut short.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, int sampleRate, int channels);
    bool isOpen() const { return file_ != nullptr; }
    // Interleaved floats in -1..1.
    void write(const float* samples, size_t count);
    void close();

private:
    void writeHeader();
    std::FILE* file_ = nullptr;
    int rate_ = 44100, channels_ = 2;
    uint32_t dataBytes_ = 0;
};

} // namespace platform
