// The real executable's desktop media controls (MPRIS 2) on a private session bus started by
// the test: methods act through the player's own procedures, the properties follow the player
// and their changes are announced; without a bus the player plays all the same.
#include <gmock/gmock.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/TwoCompositionsFixture.h"

extern char** environ;

namespace tunesorter::test {

// Collects the PropertiesChanged signals of the player's interface.
class PropertiesChangedLog : public QObject {
  Q_OBJECT

 public:
  // One changed-properties map per announcement for the player interface, in arrival order.
  std::vector<QVariantMap> Changes;

 public Q_SLOTS:
  // Matches PropertiesChanged(s, a{sv}, as); the invalidated names are ignored, and announcements
  // for other interfaces are dropped.
  void Changed(const QString& AInterface, const QVariantMap& AChanged, const QStringList&) {
    if (AInterface == QLatin1String("org.mpris.MediaPlayer2.Player")) Changes.push_back(AChanged);
  }
};

namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

// The name, path and interfaces that MPRIS 2 fixes for a player.
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.tunesorter");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");

// Serves the test's Qt events until ACondition holds or ATimeOutMs pass.
bool ServeUntil(const std::function<bool()>& ACondition, int ATimeOutMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMs);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Queued D-Bus signals reach PropertiesChangedLog only while events are processed here.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A session bus of the test's own: a dbus-daemon on a socket in AFolder, ended with the test.
class PrivateBus {
 public:
  // If dbus-daemon cannot be spawned from PATH, fPid stays -1 and Connect returns an unconnected
  // connection.
  explicit PrivateBus(const std::string& AFolder)
      : fAddress("unix:path=" + AFolder + "/bus"), fSocket(AFolder + "/bus") {
    const std::string address = "--address=" + fAddress;
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                          address.c_str(), nullptr};
    if (posix_spawnp(&fPid, "dbus-daemon", nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0)
      fPid = -1;
  }
  // The test-client connection is dropped before the daemon is ended; waitpid after SIGTERM leaves
  // no zombie.
  ~PrivateBus() {
    QDBusConnection::disconnectFromBus(QStringLiteral("test-client"));
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& Address() const { return fAddress; }
  // The test's connection to the bus, once the daemon listens.
  QDBusConnection Connect() const {
    // The daemon is spawned without waiting, so its socket may not exist yet; up to 10 s are
    // allowed for it to appear.
    if (fPid <= 0 || !ServeUntil([&] { return fs::exists(fSocket); }, 10000))
      return QDBusConnection(QStringLiteral("none"));
    return QDBusConnection::connectToBus(QString::fromStdString(fAddress),
                                         QStringLiteral("test-client"));
  }

 private:
  std::string fAddress;
  std::string fSocket;
  pid_t fPid = -1;
};

// Reads one property through Properties.Get; an error reply yields an invalid QVariant, whose
// conversions give empty text or 0.
QVariant Property(QDBusConnection& ABus, const QString& AInterface, const QString& AName) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << AInterface << AName;
  const QDBusReply<QDBusVariant> reply = ABus.call(call);
  return reply.isValid() ? reply.value().variant() : QVariant();
}

// Metadata is an a{sv} map that may arrive still marshalled as a QDBusArgument and must be
// streamed into the map.
QString Url(QDBusConnection& ABus) {
  const QVariant metadata = Property(ABus, kPlayer, QStringLiteral("Metadata"));
  QVariantMap map;
  if (metadata.canConvert<QDBusArgument>()) {
    metadata.value<QDBusArgument>() >> map;
  } else {
    map = metadata.toMap();
  }
  return map.value(QStringLiteral("xesam:url")).toString();
}

// True only for a method return; an error reply or a timeout makes it false.
bool Call(QDBusConnection& ABus, const QString& AInterface, const QString& AMethod) {
  const QDBusMessage reply =
      ABus.call(QDBusMessage::createMethodCall(kService, kPath, AInterface, AMethod));
  return reply.type() == QDBusMessage::ReplyMessage;
}

class MediaControlsProgramTest : public TwoCompositionsProgramTest {
 protected:
  // Points the child's session-bus variable at ABusAddress, so the player registers with the
  // private daemon or, for an empty or dead address, with none.
  ProgramProcess& StartPlaying(const std::string& ABusAddress) {
    StartOptions options;
    options.Environment["DBUS_SESSION_BUS_ADDRESS"] = ABusAddress;
    return TwoCompositionsProgramTest::StartPlaying(options);
  }
};

TEST_F(MediaControlsProgramTest, TheMediaControlsDriveThePlayerAndFollowIt) {
  PrivateBus bus(fs::weakly_canonical(fHarness.Folder() + "..").string());
  QDBusConnection client = bus.Connect();
  ASSERT_TRUE(client.isConnected()) << "no private dbus-daemon";
  PropertiesChangedLog log;
  // Subscribed before the player starts, so that no announcement is missed; connect fails if the
  // slot signature does not match the signal.
  ASSERT_TRUE(client.connect(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("PropertiesChanged"), &log,
                             SLOT(Changed(QString, QVariantMap, QStringList))));
  ProgramProcess& player = StartPlaying(bus.Address());
  // The name appears once the player has registered it; on timeout the player's output is printed.
  ASSERT_TRUE(ServeUntil([&] { return client.interface()->isServiceRegistered(kService).value(); }))
      << player.Output();
  const QString a = QString::fromStdString("file://" + fMusic + "/a.wav");
  const QString b = QString::fromStdString("file://" + fMusic + "/b.wav");
  EXPECT_TRUE(ServeUntil([&] { return Url(client) == a; })) << Url(client).toStdString();
  EXPECT_TRUE(ServeUntil([&] {
    return Property(client, kPlayer, QStringLiteral("PlaybackStatus")).toString() == "Playing";
  }));

  // Next must reach both the bus property and the player itself; WaitForNewComposition checks the
  // player through the harness.
  ASSERT_TRUE(Call(client, kPlayer, QStringLiteral("Next")));
  EXPECT_TRUE(ServeUntil([&] { return Url(client) == b; })) << Url(client).toStdString();
  EXPECT_EQ(WaitForNewComposition(fHarness, fMusic + "/a.wav"), fMusic + "/b.wav");

  // PlayPause flips the status, and the change is announced.
  ASSERT_TRUE(ServeUntil([&] {
    return Property(client, kPlayer, QStringLiteral("PlaybackStatus")).toString() == "Playing";
  }));
  // Emptied so that only announcements sent after PlayPause can satisfy the wait below.
  log.Changes.clear();
  ASSERT_TRUE(Call(client, kPlayer, QStringLiteral("PlayPause")));
  EXPECT_TRUE(ServeUntil([&] {
    for (const QVariantMap& change : log.Changes)
      if (change.value(QStringLiteral("PlaybackStatus")).toString() == "Paused") return true;
    return false;
  }));
  EXPECT_EQ(Property(client, kPlayer, QStringLiteral("PlaybackStatus")).toString(), "Paused");

  // Setting the volume reaches the player, whose exit saves it.
  constexpr double kNewVolume = 0.3;
  QDBusMessage set = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
  // Wrapping the double in a QDBusVariant sends it as the variant that Properties.Set takes.
  set << kPlayer << QStringLiteral("Volume") << QVariant::fromValue(QDBusVariant(kNewVolume));
  ASSERT_EQ(client.call(set).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(ServeUntil([&] {
    const double volume = Property(client, kPlayer, QStringLiteral("Volume")).toDouble();
    // A 1e-4 tolerance allows for rounding between the bus value and the player's own volume.
    return std::abs(volume - kNewVolume) < 1e-4;
  }));

  ASSERT_TRUE(Call(client, kRoot, QStringLiteral("Quit")));
  EXPECT_EQ(player.WaitForExit(), 0) << player.Output();
  // The volume saved at exit is read from the settings file, which proves the Set reached the
  // player and not only the bus object.
  EXPECT_NEAR(std::stof(Setting(fHarness, "Volume")), kNewVolume, 1e-4);
  EXPECT_THAT(fHarness.Messages(), IsEmpty());
}

TEST_F(MediaControlsProgramTest, WithoutASessionBusThePlayerPlaysAndSaysNothing) {
  // No bus address at all, and an address where no bus answers.
  for (const std::string& address : {std::string(), "unix:path=" + fHarness.DataFolder() + "none"}) {
    SCOPED_TRACE(address);
    ProgramProcess& player = StartPlaying(address);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(player.Running());
    Stop(player);
    // The first composition was mounted and its name saved, so playing went on without media
    // controls.
    EXPECT_EQ(Setting(fHarness, "Composition"), fMusic + "/a.wav");
  }
}

}  // namespace
}  // namespace tunesorter::test

#include "MediaControlsProgramTest.moc"
