#include "host/linux/qt_http_client.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <vector>

#include "core/async/block_on.h"
#include "core/async/qt_scheduler.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;

struct Request {
    QByteArray head;
    QByteArray body;

    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return {};
    }
};

// What the server does once it has read a whole request.
enum class Behaviour { answer, drop, neverAnswer, trickle };

// An HTTP/1.1 server on the loopback address that reads each request whole and then behaves as
// told.
class TestServer {
public:
    explicit TestServer(Behaviour behaviour, QByteArray answer = {})
        : behaviour_(behaviour), answer_(std::move(answer)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
    }

    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/upload";
    }
    const std::vector<Request>& requests() const { return requests_; }

private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                read(*socket, *buffer);
            });
        }
    }

    void read(QTcpSocket& socket, QByteArray& buffer) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        Request request{buffer.left(end), {}};
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length) {
            return;
        }
        request.body = buffer.mid(end + 4, length);
        buffer.clear();
        requests_.push_back(request);
        respond(socket);
    }

    void respond(QTcpSocket& socket) {
        switch (behaviour_) {
            case Behaviour::answer:
                socket.write(answer_);
                socket.disconnectFromHost();
                break;
            case Behaviour::drop:
                socket.abort();
                break;
            case Behaviour::neverAnswer:
                break;
            case Behaviour::trickle:
                trickle(socket);
                break;
        }
    }

    // Headers at once, then the body a byte every 50 ms: slow, but never stalled.
    void trickle(QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: 12\r\nConnection: close\r\n\r\n");
        auto* timer = new QTimer(&socket);
        auto sent = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, timer, sent] {
            socket.write(QByteArray(1, "slow answer!"[(*sent)++]));
            if (*sent == 12) {
                timer->stop();
                socket.disconnectFromHost();
            }
        });
        timer->start(50);
    }

    QTcpServer server_;
    Behaviour behaviour_;
    QByteArray answer_;
    std::vector<Request> requests_;
};

QByteArray answer(const QByteArray& statusLine, const QByteArray& contentType,
                  const QByteArray& body) {
    QByteArray bytes = "HTTP/1.1 " + statusLine + "\r\n";
    if (!contentType.isEmpty()) {
        bytes += "Content-Type: " + contentType + "\r\n";
    }
    return bytes + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// PNG-like bytes with what could trip a multipart reader: line breaks, dashes, zeros.
QByteArray fileBytes() {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += QByteArray("\r\n--not-a-boundary\r\n\0\0\xff", 23);
    for (int i = 0; i < 3000; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    return bytes;
}

std::vector<FormPart> uploadForm() {
    std::vector<FormPart> parts;
    parts.push_back({"reqtype", "fileupload", "", ""});
    parts.push_back(
        {"fileToUpload", fileBytes(), "pictavo_1741337102000.png", "application/octet-stream"});
    return parts;
}

struct Part {
    QByteArray head;
    QByteArray content;
};

std::vector<Part> parseMultipart(const Request& request) {
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    EXPECT_TRUE(type.startsWith("multipart/form-data")) << type.data();
    EXPECT_GE(at, 0);
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    const QByteArray delimiter = "--" + boundary;
    std::vector<Part> parts;
    const QByteArray& body = request.body;
    qsizetype start = body.indexOf(delimiter);
    while (start >= 0) {
        start += delimiter.size();
        if (body.mid(start, 2) == "--") {
            break;
        }
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        const QByteArray chunk = body.mid(start + 2, next - start - 2);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        parts.push_back({chunk.left(split), chunk.mid(split + 4)});
        start = next < 0 ? -1 : next + 2;
    }
    return parts;
}

class QtHttpClientTest : public ::testing::Test {
protected:
    HttpResponse post(const TestServer& server, std::chrono::milliseconds stall = 5s) {
        return blockOn(client_.postMultipart(server.url(), uploadForm(), stall));
    }

    QtScheduler scheduler_;
    QtHttpClient client_{scheduler_};
};

TEST_F(QtHttpClientTest, SendsBothPartsInOrder) {
    const TestServer server(Behaviour::answer, answer("200 OK", "text/plain", "https://x/1.png"));
    post(server);
    ASSERT_EQ(server.requests().size(), 1u);
    const Request& request = server.requests().front();
    EXPECT_TRUE(request.head.startsWith("POST /upload HTTP/1.1")) << request.head.data();

    const std::vector<Part> parts = parseMultipart(request);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].head, "Content-Disposition: form-data; name=\"reqtype\"");
    EXPECT_EQ(parts[0].content, "fileupload");
    EXPECT_TRUE(
        parts[1].head.contains("Content-Disposition: form-data; name=\"fileToUpload\"; "
                               "filename=\"pictavo_1741337102000.png\""))
        << parts[1].head.data();
    EXPECT_TRUE(parts[1].head.contains("Content-Type: application/octet-stream"))
        << parts[1].head.data();
    EXPECT_EQ(parts[1].content, fileBytes());
}

struct AnswerCase {
    const char* name;
    QByteArray raw;
    int status;
    std::string body;
};

class QtHttpClientAnswerTest : public QtHttpClientTest,
                               public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(QtHttpClientAnswerTest, HandsBackStatusAndDecodedBody) {
    const TestServer server(Behaviour::answer, GetParam().raw);
    const HttpResponse response = post(server);
    EXPECT_EQ(response.status, GetParam().status);
    EXPECT_EQ(response.body, GetParam().body);
    EXPECT_EQ(server.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QtHttpClientAnswerTest,
    ::testing::Values(
        AnswerCase{"ok", answer("200 OK", "text/plain", "  https://files.example/ab.png\n"), 200,
                   "  https://files.example/ab.png\n"},
        AnswerCase{"tooLarge", answer("413 Payload Too Large", "text/html", "File too big"), 413,
                   "File too big"},
        AnswerCase{"serverError", answer("500 Internal Server Error", "", "oops"), 500, "oops"},
        AnswerCase{"latin1", answer("200 OK", "text/plain; charset=ISO-8859-1", "caf\xe9"), 200,
                   "caf\u00e9"},
        AnswerCase{"quotedCharset", answer("200 OK", "text/plain; charset=\"latin1\"", "\xe9t\xe9"),
                   200, "\u00e9t\u00e9"},
        AnswerCase{"utf8Default", answer("200 OK", "text/plain", "na\u00efve"), 200, "na\u00efve"},
        AnswerCase{"unknownCharset", answer("200 OK", "text/plain; charset=x-nonsense", "ok \xff"),
                   200, "ok \ufffd"},
        AnswerCase{
            "redirectNotFollowed",
            answer("302 Found\r\nLocation: http://127.0.0.1:1/elsewhere", "text/plain", "moved"),
            302, "moved"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(QtHttpClientTest, DroppedConnectionIsAnError) {
    const TestServer server(Behaviour::drop);
    EXPECT_THROW(post(server), HttpError);
    EXPECT_GE(server.requests().size(), 1u);
}

TEST_F(QtHttpClientTest, ServerThatNeverAnswersIsAbandonedAfterTheStallTimeout) {
    const TestServer server(Behaviour::neverAnswer);
    try {
        post(server, 300ms);
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(std::string(error.what()), "The server did not answer in 0.3 seconds");
    }
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(QtHttpClientTest, SlowButMovingAnswerIsNotAbandoned) {
    const TestServer server(Behaviour::trickle);
    const HttpResponse response = post(server, 400ms);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "slow answer!");
}

TEST_F(QtHttpClientTest, RefusedConnectionIsAnErrorWithTheCause) {
    std::string url;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/upload";
    }
    try {
        blockOn(client_.postMultipart(url, uploadForm(), 5s));
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_NE(QString(error.what()).indexOf("refused", 0, Qt::CaseInsensitive), -1)
            << error.what();
    }
}

TEST(QtHttpClientMessageTest, NamesTheStallInSeconds) {
    EXPECT_EQ(QtHttpClient::stallMessage(30s), "The server did not answer in 30 seconds");
    EXPECT_EQ(QtHttpClient::stallMessage(1s), "The server did not answer in 1 second");
    EXPECT_EQ(QtHttpClient::stallMessage(1500ms), "The server did not answer in 1.5 seconds");
}

}  // namespace
}  // namespace pictavo
