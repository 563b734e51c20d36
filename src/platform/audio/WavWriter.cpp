/*
 * Writes float samples to disk as a 16-bit PCM WAV that can grow for as long as the run lasts.
 * Opening puts down a header for zero bytes of sound; each write appends samples, then rewrites
 * that header with the new total. A null file handle means closed, and writing or closing then
 * does nothing.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// WAV numbers are little-endian, so the low byte goes first on any host: 0x12345678 is written as
// 78 56 34 12.
void put32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

} // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::string& path, int sampleRate, int channels) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    rate_ = sampleRate;
    channels_ = channels;
    dataBytes_ = 0;
    writeHeader();
    return true;
}

void WavWriter::writeHeader() {
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file_);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header with 100 bytes of sound
    // gives 136.
    put32(file_, 36 + dataBytes_);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    put32(file_, 16);
    put16(file_, 1); // PCM
    put16(file_, static_cast<uint16_t>(channels_));
    put32(file_, static_cast<uint32_t>(rate_));
    put32(file_, static_cast<uint32_t>(rate_ * channels_ * 2));
    put16(file_, static_cast<uint16_t>(channels_ * 2));
    put16(file_, 16);
    std::fwrite("data", 1, 4, file_);
    put32(file_, dataBytes_);
}

void WavWriter::write(const float* samples, size_t count) {
    if (!file_ || count == 0) return;
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i)
        pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
    // Rewriting the header left the position just after it, so without this seek new samples would
    // overwrite the oldest ones.
    std::fseek(file_, 0, SEEK_END);
    std::fwrite(pcm.data(), 2, count, file_);
    dataBytes_ += static_cast<uint32_t>(count * 2);
    writeHeader();
    std::fflush(file_);
}

void WavWriter::close() {
    if (!file_) return;
    writeHeader();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace platform
