#pragma once

// A small HTTP/1.1 server on the loopback address for the tests of uploads: it reads each
// request whole and then answers (closing or keeping the connection), drops the connection, says
// nothing, or trickles its answer.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pictavo::test {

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
enum class Behaviour { answer, answerAndWait, drop, neverAnswer, trickle };

// An HTTP/1.1 server on the loopback address that reads each request whole and then behaves as
// told.
class TestServer {
public:
    // `answer` is the whole reply, or for `trickle` the body sent a byte every `interval`.
    explicit TestServer(Behaviour behaviour, QByteArray answer = {},
                        std::chrono::milliseconds interval = std::chrono::milliseconds(50))
        : behaviour_(behaviour), answer_(std::move(answer)), interval_(interval) {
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
            case Behaviour::answerAndWait:
                socket.write(answer_);  // and keeps the connection open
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

    // Headers at once, then the body a byte at a time: slow, but never stalled.
    void trickle(QTcpSocket& socket) {
        const QByteArray body = answer_.isEmpty() ? QByteArray("slow answer!") : answer_;
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n");
        auto* timer = new QTimer(&socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, timer, sent, body] {
            socket.write(body.mid((*sent)++, 1));
            if (*sent == body.size()) {
                timer->stop();
                socket.disconnectFromHost();
            }
        });
        timer->start(interval_);
    }

    QTcpServer server_;
    Behaviour behaviour_;
    QByteArray answer_;
    std::chrono::milliseconds interval_;
    std::vector<Request> requests_;
};

inline QByteArray answer(const QByteArray& statusLine, const QByteArray& contentType,
                         const QByteArray& body) {
    QByteArray bytes = "HTTP/1.1 " + statusLine + "\r\n";
    if (!contentType.isEmpty()) {
        bytes += "Content-Type: " + contentType + "\r\n";
    }
    return bytes + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace pictavo::test
