/*
 * Checks TFileInfo and EncodeDateTime: the size given as the low 32 bits of the real size read as
 * a signed number, the system error raised for a missing file, and file times turned into local
 * day numbers counted from 1899-12-30 plus a fraction of a day. FixedZone pins the local zone for
 * the time test and puts TZ back when it ends.
 */
#include "system/FileInfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace tunesorter {
namespace {

// Sets a fixed local zone for the duration of a test (UTC+2, no daylight saving).
class FixedZone {
 public:
  explicit FixedZone(const char* AZone) {
    // The value is copied at once because setenv below may invalidate the pointer getenv returned;
    // fHadOld records whether TZ was set at all, so the destructor can unset it again.
    if (const char* old = std::getenv("TZ")) fOld = old, fHadOld = true;
    setenv("TZ", AZone, 1);
    // tzset makes the C library read TZ again; the destructor calls it too for the restored zone.
    tzset();
  }
  ~FixedZone() {
    if (fHadOld)
      setenv("TZ", fOld.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string fOld;
  bool fHadOld = false;
};

TEST(FileInfoTest, SizeIsTheLow32BitsOfTheSize) {
  QTemporaryDir dir;
  // Sparse files: no disk space is used for the large sizes.
  const struct {
    off_t size;
    int32_t expected;
  } cases[] = {
      {0, 0},
      {127, 127},
      {5LL * 1024 * 1024 * 1024 + 123, 1073741947},  // 5 GiB + 123 bytes
      {3LL * 1024 * 1024 * 1024, -1073741824},       // bit 31 set: negative
      {4LL * 1024 * 1024 * 1024, 0},
  };
  for (const auto& c : cases) {
    const std::string path = dir.filePath("sparse.bin").toStdString();
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate gives the file its length without writing data, and O_TRUNC starts every case from
    // an empty file. For 5 GiB + 123 bytes the low 32 bits are 2^30 + 123 = 1073741947.
    ASSERT_EQ(ftruncate(fd, c.size), 0);
    close(fd);
    EXPECT_EQ(TFileInfo(path).FileSize(), c.expected) << "size " << c.size;
  }
}

TEST(FileInfoTest, MissingFileFailsAtCreationWithTheSystemError) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("absent.mp3").toStdString();
  try {
    TFileInfo info(path);
    FAIL() << "no error raised";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
}

TEST(FileInfoTest, TimesAreLocalDateTimesWithMilliseconds) {
  FixedZone zone("XXX-2");
  QTemporaryDir dir;
  const std::string path = dir.filePath("timed.mp3").toStdString();
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  // 2024-03-01 10:20:30.4567 UTC is 12:20:30.456 local (the rest of a millisecond is cut).
  struct tm utc {};
  utc.tm_year = 2024 - 1900;
  utc.tm_mon = 2;
  utc.tm_mday = 1;
  utc.tm_hour = 10;
  utc.tm_min = 20;
  utc.tm_sec = 30;
  const time_t seconds = timegm(&utc);
  // utimensat takes the access time first and the write time second: access is a day earlier with
  // no nanoseconds, so it must read 2024-02-29 (a leap year) at 12:20:30.000 local.
  const struct timespec times[2] = {{seconds - 86400, 0}, {seconds, 456700000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  const TFileInfo info(path);
  // 45352 is the day number of 2024-03-01, and the local time is added as a fraction of a day; the
  // next line also asks for exact equality.
  const double expectedWrite = 45352 + (12 * 3600 + 20 * 60 + 30.456) / 86400.0;
  EXPECT_DOUBLE_EQ(info.LastWritten(), expectedWrite);
  EXPECT_EQ(info.LastWritten(), EncodeDateTime(2024, 3, 1, 12, 20, 30, 456));
  EXPECT_EQ(info.LastAccessed(), EncodeDateTime(2024, 2, 29, 12, 20, 30, 0));
  // The file was made just now: its creation is today, to the day.
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  EXPECT_NEAR(info.CreationTime(),
              EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec, 0),
              2.0 / 86400);
}

TEST(FileInfoTest, DateTimeEncoding) {
  const struct {
    int year, month, day, hour, minute, second, ms;
    double expected;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},
      {1900, 1, 1, 0, 0, 0, 0, 2.0},
      {2000, 1, 1, 12, 0, 0, 0, 36526.5},
      {1899, 12, 29, 6, 0, 0, 0, -1.25},  // before the epoch the time counts away from zero
      {2024, 3, 1, 18, 0, 0, 0, 45352.75},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
}

}  // namespace
}  // namespace tunesorter
