/*
 * Runs the MPRIS service on its own named session-bus connection. Start connects, builds a root
 * object carrying both adaptors, registers the object and the service name, and starts a timer
 * that calls Impl::Refresh. Refresh compares freshly read state with the last state seen, sends
 * one PropertiesChanged listing every changed property, and emits Seeked on a position jump.
 * Client property reads go through Current, which calls Refresh first, so a read can announce
 * changes before it replies. Start calls Stop first; Stop undoes the registration and clears the
 * callbacks.
 */
#include "platform/MprisService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "platform/MprisAdaptors.h"

namespace tunesorter {

namespace {

constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kConnectionName = "tunesorter-mpris";
// One second in microseconds: position gaps up to this size count as normal playback, not a seek.
constexpr int64_t kSeekToleranceUs = 1000000;

QString Text(const std::string& AText) {
  return QString::fromStdString(AText);
}

// An empty action makes the matching D-Bus method do nothing.
void Call(const std::function<void()>& AAction) {
  if (AAction) AAction();
}

}  // namespace

// Within one run of the program, the same file name always gives the same path: its std::hash
// printed as at least 16 zero-padded hex digits after "t".
std::string MprisTrackId(const std::string& AFileName) {
  if (AFileName.empty()) return "/org/mpris/MediaPlayer2/TrackList/NoTrack";
  char id[32];
  std::snprintf(id, sizeof id, "%016zx", std::hash<std::string>{}(AFileName));
  return std::string("/org/mpris/MediaPlayer2/Track/t") + id;
}

// State shared by MprisService and both adaptors. Last and SinceLast hold the previous look and
// the time since it, and Connected decides whether changes are announced.
struct MprisService::Impl {
  TMprisActions Actions;
  std::function<TMprisState()> ReadState;
  QString ServiceName;
  std::unique_ptr<QObject> Root;
  // Not owned; it is a Qt child of Root and is null while stopped. It is kept only to emit Seeked.
  MprisPlayerAdaptor* Player = nullptr;
  QTimer Poll;
  TMprisState Last;
  QElapsedTimer SinceLast;
  bool Connected = false;

  // With no reader, for example after Stop, this is the default state: stopped, with no file.
  TMprisState Now() const { return ReadState ? ReadState() : TMprisState{}; }

  // The state as a caller sees it now: what changed since the last look is announced first,
  // so a client that reads a value also hears of its next change.
  const TMprisState& Current() {
    Refresh();
    return Last;
  }

  // Stopped, and any value outside the enum, fall out of the switch to the final return.
  static QString Status(TMprisStatus AStatus) {
    switch (AStatus) {
      case TMprisStatus::Playing:
        return QStringLiteral("Playing");
      case TMprisStatus::Paused:
        return QStringLiteral("Paused");
      case TMprisStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
  }

  // The track id is always present; with no file it is the only entry. A missing title falls back
  // to the complete base name, so "/m/a.b.mp3" gives "a.b". The artist is sent as a one-element
  // list.
  static QVariantMap Metadata(const TMprisState& AState) {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(Text(MprisTrackId(AState.FileName)))));
    if (AState.FileName.empty()) return map;
    const QString file = Text(AState.FileName);
    map.insert(QStringLiteral("xesam:title"),
               AState.Title.empty() ? QFileInfo(file).completeBaseName() : Text(AState.Title));
    if (!AState.Artist.empty())
      map.insert(QStringLiteral("xesam:artist"), QStringList{Text(AState.Artist)});
    if (!AState.Album.empty()) map.insert(QStringLiteral("xesam:album"), Text(AState.Album));
    map.insert(QStringLiteral("xesam:url"),
               QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()));
    // An unknown length (0) leaves mpris:length out.
    if (AState.LengthUs > 0)
      map.insert(QStringLiteral("mpris:length"), QVariant::fromValue<qlonglong>(AState.LengthUs));
    return map;
  }

  void Announce(const QVariantMap& AChanged) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // Sent with the Player interface name, the changed values and an empty list of invalidated
    // properties.
    signal << QString::fromLatin1(kPlayerInterface) << AChanged << QStringList();
    QDBusConnection(kConnectionName).send(signal);
  }

  void Refresh() {
    // While not connected, the state is only recorded, so nothing is announced for it later.
    if (!Connected) {
      Last = Now();
      return;
    }
    const TMprisState now = Now();
    QVariantMap changed;
    if (now.Status != Last.Status) changed.insert(QStringLiteral("PlaybackStatus"), Status(now.Status));
    // A change to any of these five fields resends the whole metadata map.
    if (now.FileName != Last.FileName || now.Title != Last.Title || now.Artist != Last.Artist ||
        now.Album != Last.Album || now.LengthUs != Last.LengthUs)
      changed.insert(QStringLiteral("Metadata"), Metadata(now));
    if (now.Volume != Last.Volume) changed.insert(QStringLiteral("Volume"), now.Volume);
    // CanGoPrevious is announced with CanGoNext's value, matching the adaptor, which reads both
    // from one getter.
    if (now.CanGoNext != Last.CanGoNext) {
      changed.insert(QStringLiteral("CanGoNext"), now.CanGoNext);
      changed.insert(QStringLiteral("CanGoPrevious"), now.CanGoNext);
    }
    if (now.CanPlay != Last.CanPlay) {
      for (const char* name : {"CanPlay", "CanPause", "CanSeek"})
        changed.insert(QString::fromLatin1(name), now.CanPlay);
    }
    if (!changed.isEmpty()) Announce(changed);
    // Where playing on would have taken the position since the last look.
    const int64_t elapsedUs =
        Last.Status == TMprisStatus::Playing ? SinceLast.elapsed() * int64_t{1000} : 0;
    // Time advances the expected position only if the last status was Playing. For example,
    // 10,000,000 µs plus 2,000 ms elapsed gives 12,000,000. A reading of 14,000,000 is 2,000,000
    // away, more than the tolerance, so Seeked(14,000,000) is emitted.
    const int64_t expected = Last.PositionUs + elapsedUs;
    // A new file or no file is not a seek; the metadata change announces it.
    if (now.FileName == Last.FileName && !now.FileName.empty() &&
        std::llabs(now.PositionUs - expected) > kSeekToleranceUs && Player)
      Q_EMIT Player->Seeked(now.PositionUs);
    // The baseline and the clock restart together, so the next expected position counts from this
    // look.
    Last = now;
    SinceLast.restart();
  }
};

// ---- adaptors ----

MprisRootAdaptor::MprisRootAdaptor(QObject* AParent, MprisService::Impl& AService)
    : QDBusAbstractAdaptor(AParent), fService(AService) {}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
  return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-ms-wma"),
          QStringLiteral("audio/x-wav"), QStringLiteral("audio/wav"),
          QStringLiteral("audio/flac"), QStringLiteral("audio/x-flac")};
}

void MprisRootAdaptor::Raise() {
  Call(fService.Actions.Raise);
}
void MprisRootAdaptor::Quit() {
  Call(fService.Actions.Quit);
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* AParent, MprisService::Impl& AService)
    : QDBusAbstractAdaptor(AParent), fService(AService) {}

// This and the other getters call Current, so a client's read can trigger PropertiesChanged or
// Seeked before its reply.
QString MprisPlayerAdaptor::PlaybackStatus() const {
  return MprisService::Impl::Status(fService.Current().Status);
}
QVariantMap MprisPlayerAdaptor::Metadata() const {
  return MprisService::Impl::Metadata(fService.Current());
}
double MprisPlayerAdaptor::Volume() const {
  return fService.Current().Volume;
}
void MprisPlayerAdaptor::SetVolume(double AVolume) {
  if (fService.Actions.SetVolume) fService.Actions.SetVolume(AVolume < 0.0 ? 0.0 : AVolume);
}
qlonglong MprisPlayerAdaptor::Position() const {
  return fService.Current().PositionUs;
}
bool MprisPlayerAdaptor::CanGoNext() const {
  return fService.Current().CanGoNext;
}
bool MprisPlayerAdaptor::CanPlay() const {
  return fService.Current().CanPlay;
}
void MprisPlayerAdaptor::Next() {
  Call(fService.Actions.Next);
}
void MprisPlayerAdaptor::Previous() {
  Call(fService.Actions.Previous);
}
void MprisPlayerAdaptor::Pause() {
  Call(fService.Actions.Pause);
}
void MprisPlayerAdaptor::PlayPause() {
  Call(fService.Actions.PlayPause);
}
void MprisPlayerAdaptor::Stop() {
  Call(fService.Actions.Stop);
}
void MprisPlayerAdaptor::Play() {
  Call(fService.Actions.Play);
}
// Offsets are relative. Position 5,000,000 with offset -8,000,000 clamps to 0. With length
// 180,000,000, position 179,000,000 and offset 2,000,000, the target reaches the end and goes to
// Next. An unknown length skips that check.
void MprisPlayerAdaptor::Seek(qlonglong AOffset) {
  const TMprisState now = fService.Current();
  if (!now.CanPlay || !fService.Actions.SetPosition) return;
  int64_t target = now.PositionUs + AOffset;
  if (target < 0) target = 0;
  // Beyond the end: the next composition (MPRIS's rule for Seek).
  if (now.LengthUs > 0 && target >= now.LengthUs) {
    Next();
    return;
  }
  fService.Actions.SetPosition(target);
}
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& ATrackId, qlonglong APosition) {
  const TMprisState now = fService.Current();
  // A position for another track than the current one, or outside it, is ignored.
  if (!now.CanPlay || ATrackId.path() != Text(MprisTrackId(now.FileName)) || APosition < 0 ||
      (now.LengthUs > 0 && APosition > now.LengthUs) || !fService.Actions.SetPosition)
    return;
  fService.Actions.SetPosition(APosition);
}

// ---- service ----

MprisService::MprisService() : fImpl(std::make_unique<Impl>()) {}

// Unregisters and leaves the bus before Impl and its adaptors are destroyed.
MprisService::~MprisService() {
  Stop();
}

// Calling Stop first lets a second Start replace the earlier registration.
bool MprisService::Start(const std::string& AName, TMprisActions AActions,
                         std::function<TMprisState()> AReadState, int APollMs) {
  Stop();
  QDBusConnection connection =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
  if (!connection.isConnected()) {
    // The named connection is released even when it failed to connect.
    QDBusConnection::disconnectFromBus(kConnectionName);
    return false;
  }
  Impl& impl = *fImpl;
  impl.Actions = std::move(AActions);
  impl.ReadState = std::move(AReadState);
  impl.Root = std::make_unique<QObject>();
  // The adaptors are Qt children of Root and are deleted when Root is reset.
  new MprisRootAdaptor(impl.Root.get(), impl);
  impl.Player = new MprisPlayerAdaptor(impl.Root.get(), impl);
  impl.ServiceName = QStringLiteral("org.mpris.MediaPlayer2.") + Text(AName);
  // On failure of either step, everything done so far is rolled back and nothing stays on the bus.
  if (!connection.registerObject(kObjectPath, impl.Root.get(), QDBusConnection::ExportAdaptors) ||
      !connection.registerService(impl.ServiceName)) {
    connection.unregisterObject(kObjectPath);
    impl.Root.reset();
    impl.Player = nullptr;
    QDBusConnection::disconnectFromBus(kConnectionName);
    return false;
  }
  impl.Connected = true;
  // The baseline is taken at start, so the initial state itself is never announced.
  impl.Last = impl.Now();
  impl.SinceLast.start();
  // Stop stops the timer and removes this connection, so a later Start does not add a second one.
  QObject::connect(&impl.Poll, &QTimer::timeout, [&impl] { impl.Refresh(); });
  impl.Poll.start(APollMs);
  return true;
}

void MprisService::Stop() {
  Impl& impl = *fImpl;
  // Does nothing when not started. Otherwise it stops polling first, then releases the name and
  // object, leaves the bus, and only then destroys the adaptors.
  if (!impl.Connected) return;
  impl.Poll.stop();
  QObject::disconnect(&impl.Poll, nullptr, nullptr, nullptr);
  QDBusConnection connection(kConnectionName);
  connection.unregisterService(impl.ServiceName);
  connection.unregisterObject(kObjectPath);
  QDBusConnection::disconnectFromBus(kConnectionName);
  impl.Root.reset();
  impl.Player = nullptr;
  impl.Connected = false;
  // With the actions and reader cleared, Now returns the default state until the next Start.
  impl.Actions = {};
  impl.ReadState = nullptr;
}

bool MprisService::Started() const {
  return fImpl->Connected;
}

void MprisService::Refresh() {
  fImpl->Refresh();
}

}  // namespace tunesorter
