#pragma once
// Test helpers for library files: an independent encoder of the library
// layout (so that tests compare the writers against the format itself, not
// against the writer's own code) and file helpers.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.hh"

namespace qved::testing {

using Bytes = std::vector<uint8_t>;

struct MemberSpec {
  std::string name;  // stored as given
  std::string data;
  uint16_t time = 0;
  uint16_t date = (13 << 9) | (3 << 5) | 5;  // 5 March 1993
};

inline void PutLe(Bytes& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A library holding `members` in the given order (callers pass them sorted
// unless a test wants otherwise), laid out as the format prescribes.
inline Bytes LibraryBytes(const std::vector<MemberSpec>& members) {
  const size_t n = members.size();
  const size_t area = 512 * (n / 16 + 1);
  Bytes bytes(area, 0);
  std::memcpy(bytes.data(), "QPDS", 4);
  bytes[4] = 1;
  bytes[5] = 2;
  PutLe(bytes, 6, static_cast<uint32_t>(n), 2);
  for (size_t i = 0; i < n; ++i) {
    const MemberSpec& m = members[i];
    const size_t at = 32 * (i + 1);
    std::memcpy(bytes.data() + at, m.name.data(), std::min<size_t>(m.name.size(), 13));
    PutLe(bytes, at + 14, m.time, 2);
    PutLe(bytes, at + 16, m.date, 2);
    PutLe(bytes, at + 18, static_cast<uint32_t>(bytes.size()), 4);
    PutLe(bytes, at + 22, static_cast<uint32_t>(m.data.size()), 4);
    bytes.insert(bytes.end(), m.data.begin(), m.data.end());
    bytes.resize((bytes.size() + 511) / 512 * 512, 0);
  }
  return bytes;
}

inline uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t DosTime(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sets a file's modification time to a local date and time.
inline void SetLocalMtime(const std::filesystem::path& path, int year, int month, int day, int hour,
                          int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::mktime(&local);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace qved::testing
