#pragma once
// A WAV file of a quiet sine of any length, written directly (8 kHz, mono, 16 bit): long
// compositions for tests that must not reach the end of a track while they run.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tunesorter::testing {

inline void WriteSineWav(const std::string& APath, int ASeconds, double AFrequency = 440.0) {
  constexpr uint32_t kRate = 8000;
  const uint32_t samples = kRate * static_cast<uint32_t>(ASeconds);
  const uint32_t dataBytes = samples * 2;
  std::filesystem::create_directories(std::filesystem::path(APath).parent_path());
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  const auto u32 = [&out](uint32_t AValue) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((AValue >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&out](uint16_t AValue) {
    out.put(static_cast<char>(AValue & 0xFF));
    out.put(static_cast<char>(AValue >> 8));
  };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) {
    const double value = 3000.0 * std::sin(2.0 * M_PI * AFrequency * i / kRate);
    u16(static_cast<uint16_t>(static_cast<int16_t>(value)));
  }
}

}  // namespace tunesorter::testing
