/*
 * Wraps QSystemTrayIcon for the player's tray icon. Impl holds the Qt icon together with the hint
 * as last set. The constructor gives the icon a drawn fallback picture and routes Qt's activation
 * signal into Click, so real clicks and test clicks both reach OnMouseDown. Hints are cut with
 * CutHint and sent to Qt only when they change.
 */
#include "platform/ui/TrayIcon.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSystemTrayIcon>

#include "platform/ui/PictureAccess.h"

namespace tunesorter::ui {

namespace {

// Draws a 32 by 32 fallback picture at run time (a filled ring with a dark centre dot on a
// transparent background), so the icon never shows empty.
QIcon PlainIcon() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x2a, 0x22, 0x18), 2));
  painter.setBrush(QColor(0xd8, 0xa8, 0x4c));
  painter.drawEllipse(QRectF(2, 2, 28, 28));
  painter.setBrush(QColor(0x2a, 0x22, 0x18));
  painter.drawEllipse(QRectF(12, 12, 8, 8));
  painter.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

struct TrayIcon::Impl {
  QSystemTrayIcon Icon;
  // The hint after cutting, kept so SetHint can skip repeated values and Hint can return it
  // without asking Qt.
  std::string Hint;
};

std::string CutHint(const std::string& AHint, int AMaxLength) {
  QString text = QString::fromStdString(AHint);
  // QString size counts UTF-16 units, so a character outside the basic plane counts as two toward
  // AMaxLength.
  if (text.size() <= AMaxLength) return AHint;
  int length = AMaxLength;
  // If the cut would keep only the first half of a surrogate pair, the pair is dropped whole: with
  // a maximum of 3, "ab" followed by one such character (four units) keeps "ab".
  if (length > 0 && text.at(length - 1).isHighSurrogate()) --length;
  return text.left(length).toStdString();
}

TrayIcon::TrayIcon() : fImpl(std::make_unique<Impl>()) {
  fImpl->Icon.setIcon(PlainIcon());
  // The icon itself is the context object, so the connection ends when the icon does. Double
  // clicks and unknown reasons reach no handler.
  QObject::connect(&fImpl->Icon, &QSystemTrayIcon::activated, &fImpl->Icon,
                   [this](QSystemTrayIcon::ActivationReason AReason) {
                     if (AReason == QSystemTrayIcon::Trigger)
                       Click(MouseButton::Left);
                     else if (AReason == QSystemTrayIcon::Context)
                       Click(MouseButton::Right);
                     else if (AReason == QSystemTrayIcon::MiddleClick)
                       Click(MouseButton::Middle);
                   });
}

TrayIcon::~TrayIcon() {
  // Hides the icon before Impl and its Qt icon are destroyed.
  fImpl->Icon.hide();
}

bool TrayIcon::IsSystemTrayAvailable() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::SetVisible(bool AVisible) {
  fImpl->Icon.setVisible(AVisible);
}

bool TrayIcon::Visible() const {
  return fImpl->Icon.isVisible();
}

void TrayIcon::SetHint(const std::string& AHint) {
  // The comparison uses the cut text, so two long hints that differ only past the limit cause no
  // update.
  const std::string hint = CutHint(AHint);
  if (hint == fImpl->Hint) return;
  fImpl->Hint = hint;
  fImpl->Icon.setToolTip(QString::fromStdString(hint));
}

std::string TrayIcon::Hint() const {
  return fImpl->Hint;
}

void TrayIcon::SetPicture(const Picture& APicture) {
  const QImage& image = ImageOf(APicture);
  // A null image, from an empty picture, brings back the drawn fallback.
  fImpl->Icon.setIcon(image.isNull() ? PlainIcon() : QIcon(QPixmap::fromImage(image)));
}

RectF TrayIcon::Geometry() const {
  const QRect r = fImpl->Icon.geometry();
  // An empty rectangle, given while the tray reports no position, becomes the all-zero RectF;
  // otherwise Right and Bottom are one past the last pixel.
  if (r.isEmpty()) return {};
  return {static_cast<float>(r.left()), static_cast<float>(r.top()),
          static_cast<float>(r.left() + r.width()), static_cast<float>(r.top() + r.height())};
}

void TrayIcon::Click(MouseButton AButton) {
  // Nothing happens when no handler is set.
  if (OnMouseDown) OnMouseDown(AButton);
}

}  // namespace tunesorter::ui
