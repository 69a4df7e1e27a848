/*
 * Runs blocking HTTP GET requests with Qt networking on the calling thread, using a local event
 * loop. The body is streamed block by block to a callback. Cancellation is checked both on a 20 ms
 * timer and before each block, and redirects are followed only when AllowRedirect approves the
 * target. HttpGet gathers the whole body into a string, while HttpDownload passes each block on to
 * the caller.
 */
#include "platform/net/HttpClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <mutex>
#include <vector>

namespace tunesorter::net {

namespace {

// A cancellation is noticed within about this long, even while no data is arriving.
constexpr int kPollMs = 20;

void UseSystemProxies() {
  static std::once_flag once;
  std::call_once(once, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
}

// Runs one GET; every block of the body goes to AOnBlock (false from it aborts). True when the
// whole body arrived with a 2xx status.
bool Get(const std::string& AUrl, std::size_t ABlockSize,
         const std::function<bool(const char*, std::size_t)>& AOnBlock,
         const HttpOptions& AOptions) {
  const QUrl url(QString::fromStdString(AUrl), QUrl::StrictMode);
  // StrictMode rejects malformed URLs, and a URL without a host is refused before any network use.
  if (!url.isValid() || url.host().isEmpty()) return false;
  UseSystemProxies();

  QNetworkAccessManager manager;
  if (QHostAddress(url.host()).isLoopback()) manager.setProxy(QNetworkProxy::NoProxy);
  QNetworkRequest request(url);
  // With this policy each redirect stalls until redirectAllowed is emitted by the handler
  // connected below.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setTransferTimeout(AOptions.TimeOutMs);
  if (!AOptions.UserAgent.empty())
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(AOptions.UserAgent));

  // Declared after manager, so the reply is destroyed before its manager.
  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  // The body waits in Qt's buffer only up to this much; the rest stays in the socket.
  reply->setReadBufferSize(static_cast<qint64>(std::max<std::size_t>(ABlockSize * 16, 16384)));
  QEventLoop loop;
  bool failed = false;
  std::vector<char> block(ABlockSize);

  // Aborting makes the reply finish, which ends loop.exec(); the flag keeps a second call from
  // aborting again.
  const auto fail = [&] {
    if (failed) return;
    failed = true;
    reply->abort();
  };
  const auto cancelled = [&] { return AOptions.Cancelled && AOptions.Cancelled(); };
  const auto statusOk = [&] {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() / 100 == 2;
  };
  const auto drain = [&] {
    while (!failed && reply->bytesAvailable() > 0) {
      // Checking the status before each read keeps a non-2xx body, such as an error page, from
      // reaching AOnBlock.
      if (cancelled() || !statusOk()) return fail();
      const qint64 read = reply->read(block.data(), static_cast<qint64>(block.size()));
      if (read <= 0) break;
      if (!AOnBlock(block.data(), static_cast<std::size_t>(read))) return fail();
    }
  };

  QObject::connect(reply.get(), &QNetworkReply::redirected, [&](const QUrl& ATarget) {
    const std::string target = ATarget.toString(QUrl::FullyEncoded).toStdString();
    if (AOptions.AllowRedirect && AOptions.AllowRedirect(target))
      Q_EMIT reply->redirectAllowed();
    else
      fail();
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, drain);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (cancelled()) fail();
  });
  poll.start(kPollMs);
  // A reply that has already finished would never emit finished again, so the loop is skipped.
  if (!reply->isFinished()) loop.exec();
  poll.stop();
  // Whatever data is still buffered after finishing is delivered here.
  if (!failed && reply->error() == QNetworkReply::NoError) drain();
  return !failed && reply->error() == QNetworkReply::NoError && statusOk();
}

}  // namespace

std::optional<std::string> HttpGet(const std::string& AUrl, const HttpOptions& AOptions) {
  std::string body;
  const bool done = Get(
      AUrl, 16384,
      [&body](const char* AData, std::size_t ASize) {
        body.append(AData, ASize);
        return true;
      },
      AOptions);
  if (!done) return std::nullopt;
  return body;
}

bool HttpDownload(const std::string& AUrl, std::size_t ABlockSize,
                  const std::function<bool(const char* AData, std::size_t ASize)>& ABlock,
                  const HttpOptions& AOptions) {
  // A zero-sized block would read nothing, so no byte of the body could ever be delivered.
  if (ABlockSize == 0) return false;
  return Get(AUrl, ABlockSize, ABlock, AOptions);
}

}  // namespace tunesorter::net
