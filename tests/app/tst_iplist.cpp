// The IP.list download on its own, against a small HTTP peer of the test's
// that answers as told: what is kept, and what is dropped silently (a
// failed status, an oversized answer, a peer that never answers).
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "app/iplist.h"
#include "base/programfolder.h"
#include "tests/support/tempdir.h"

using namespace tessaly;

namespace {

// Answers every request with `answer` once the request's header has come;
// with an empty answer it reads and never replies.
class HttpPeer : public QObject {
 public:
  explicit HttpPeer(QByteArray answer) : answer_(std::move(answer)) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          request_ += socket->readAll();
          if (!request_.contains("\r\n\r\n") || answer_.isEmpty()) return;
          socket->write(answer_);
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString url() const { return QString("http://127.0.0.1:%1/IP.list").arg(server_.serverPort()); }

 private:
  QTcpServer server_;
  QByteArray answer_;
  QByteArray request_;
};

QByteArray Answer(int status, const QByteArray& body) {
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

class TestIpList : public QObject {
  Q_OBJECT

 private slots:
  void answers_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("kept");
    QTest::addRow("a host and port") << Answer(200, "10.0.0.7:19995\r\n") << QByteArray("10.0.0.7:19995\r\n");
    QTest::addRow("at the size limit") << Answer(200, QByteArray(kIpListLimit, 'a')) << QByteArray(kIpListLimit, 'a');
    QTest::addRow("one byte over the limit") << Answer(200, QByteArray(kIpListLimit + 1, 'a')) << QByteArray();
    QTest::addRow("a megabyte") << Answer(200, QByteArray(1 << 20, 'a')) << QByteArray();
    QTest::addRow("not found") << Answer(404, "10.0.0.7\n") << QByteArray();
  }
  void answers() {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, kept);
    testing::TempDir home;
    HttpPeer peer(answer);
    QCOMPARE(QByteArray::fromStdString(DownloadIpList(peer.url(), home.path())), kept);
    std::string file;
    const bool written = ReadWholeFile(home.path() / "IP.list", &file);
    QCOMPARE(written, !kept.isEmpty());
    if (written) QCOMPARE(QByteArray::fromStdString(file), kept);
  }

  void aSilentPeerCostsOnlyTheTimeOut() {
    testing::TempDir home;
    home.write("IP.list", "old.example.net\n");
    HttpPeer peer({});
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(DownloadIpList(peer.url(), home.path(), 300), std::string());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The file of an earlier start stays, unused.
    std::string file;
    QVERIFY(ReadWholeFile(home.path() / "IP.list", &file));
    QCOMPARE(file, std::string("old.example.net\n"));
  }

  void aBadAddressIsNoDownload() {
    testing::TempDir home;
    QCOMPARE(DownloadIpList("file:///etc/hostname", home.path()), std::string());
    QCOMPARE(DownloadIpList("not a url", home.path()), std::string());
  }
};

QTEST_MAIN(TestIpList)
#include "tst_iplist.moc"
