#include "app/iplist.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "base/programfolder.h"

namespace tessaly {

std::string DownloadIpList(const QString& url, const std::filesystem::path& programFolder, int timeoutMs) {
  const QUrl address(url);
  if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) return {};

  QNetworkAccessManager manager;
  QNetworkRequest request(address);
  request.setTransferTimeout(timeoutMs);
  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QByteArray body;
  bool tooLarge = false;
  QEventLoop loop;
  // The whole exchange, connection included, ends by this time; the
  // transfer time-out alone restarts with every byte that arrives.
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    body += reply->read(kIpListLimit + 1 - body.size());
    if (body.size() > kIpListLimit) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  deadline.start(timeoutMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!tooLarge && reply->bytesAvailable() > 0) body += reply->read(kIpListLimit + 1 - body.size());

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (tooLarge || body.size() > kIpListLimit || reply->error() != QNetworkReply::NoError || status != 200)
    return {};
  std::string text = body.toStdString();
  // A folder that cannot take the file does not make the text wrong.
  WriteWholeFileAtomic(ResolvePath(programFolder, "IP.list"), text);
  return text;
}

}  // namespace tessaly
