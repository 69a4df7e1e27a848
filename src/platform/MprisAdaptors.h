/*
 * Both adaptors hold a reference to the service's Impl. Property reads go through Impl's current
 * state, which first announces any change. Slots forward to the actions given at start. Several
 * properties read the same getter, so their values always agree.
 */
#pragma once
// The two D-Bus adaptors of MprisService (platform/MprisService.h); Qt's meta-object compiler
// turns their properties, slots and signals into the D-Bus interfaces.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include "platform/MprisService.h"

namespace tunesorter {

// The root interface: fixed capabilities and names, with Raise and Quit forwarded to the matching
// actions.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  MprisRootAdaptor(QObject* AParent, MprisService::Impl& AService);
  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Tunesorter"); }
  QString DesktopEntry() const { return QStringLiteral("Tunesorter-folder"); }
  QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
  // Defined in MprisService.cpp as a fixed list of audio types.
  QStringList SupportedMimeTypes() const;

 public Q_SLOTS:
  void Raise();
  void Quit();

 private:
  // Impl owns the root object that parents this adaptor, so Impl outlives it.
  MprisService::Impl& fService;
};

// MinimumRate and MaximumRate both read Rate, so the rate is fixed at 1. CanGoPrevious mirrors
// CanGoNext, and CanPause and CanSeek mirror CanPlay.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoNext)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPlay)
  Q_PROPERTY(bool CanSeek READ CanPlay)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  MprisPlayerAdaptor(QObject* AParent, MprisService::Impl& AService);
  QString PlaybackStatus() const;
  double Rate() const { return 1.0; }
  // Writes are accepted and dropped; Rate stays 1.0.
  void SetRate(double) {}
  QVariantMap Metadata() const;
  double Volume() const;
  // Negative values are raised to 0 before the SetVolume action sees them.
  void SetVolume(double AVolume);
  qlonglong Position() const;
  bool CanGoNext() const;
  bool CanPlay() const;
  bool CanControl() const { return true; }

 public Q_SLOTS:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong AOffset);
  void SetPosition(const QDBusObjectPath& ATrackId, qlonglong APosition);
  // Accepted and ignored: opening a URI does nothing.
  void OpenUri(const QString&) {}

 Q_SIGNALS:
  // Emitted by Impl::Refresh when the position jumps rather than advancing with playback.
  void Seeked(qlonglong APosition);

 private:
  MprisService::Impl& fService;
};

}  // namespace tunesorter
