/*
 * Sends a multipart upload through the Qt HTTP client to a test server that answers, stalls,
 * trickles or drops the connection, and checks both sides of the exchange. The request as the
 * server recorded it is taken apart again by parseMultipart and compared with the form that was
 * sent. On the way back, an HTTP status of any kind tested arrives as an HttpResponse, while a
 * broken, refused or overlong transfer throws HttpError. Two limits are told apart throughout: one
 * on silence and one on the whole transfer.
 */
#include "host/linux/qt_http_client.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include <vector>

#include "core/async/block_on.h"
#include "core/async/qt_scheduler.h"
#include "tests/unit/host/http_test_server.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::Behaviour;
using test::Request;
using test::TestServer;

// PNG-like bytes with what could trip a multipart reader: line breaks, dashes, zeros.
QByteArray fileBytes() {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // The length is given because the text holds zeros, at which a plain C string would end: 2 +
    // 16 + 2 + 2 + 1 = 23 bytes.
    bytes += QByteArray("\r\n--not-a-boundary\r\n\0\0\xff", 23);
    for (int i = 0; i < 3000; ++i) {
        // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. As 7 and 256 share no
        // factor, 256 steps pass through every byte value, and 3000 steps do so more than eleven
        // times.
        bytes += static_cast<char>(i * 7);
    }
    return bytes;
}

std::vector<FormPart> uploadForm() {
    std::vector<FormPart> parts;
    // An empty file name and type make this a plain field: SendsBothPartsInOrder expects no
    // filename and no Content-Type in its head.
    parts.push_back({"reqtype", "fileupload", "", ""});
    parts.push_back(
        {"fileToUpload", fileBytes(), "pictavo_1741337102000.png", "application/octet-stream"});
    return parts;
}

// One part as received: the header lines without the blank line after them, and the content
// without the line break that belongs to the next delimiter.
struct Part {
    QByteArray head;
    QByteArray content;
};

// Walks from delimiter to delimiter. The EXPECT checks do not stop it, so a wrong header is
// reported and parsing still goes on.
std::vector<Part> parseMultipart(const Request& request) {
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    EXPECT_TRUE(type.startsWith("multipart/form-data")) << type.data();
    EXPECT_GE(at, 0);
    // Skips the 9 characters of "boundary=" and takes the rest of the header, so the boundary has
    // to be its last parameter.
    QByteArray boundary = type.mid(at + 9);
    // The boundary may be quoted; the quotes are not part of the delimiter in the body.
    if (boundary.startsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    const QByteArray delimiter = "--" + boundary;
    std::vector<Part> parts;
    const QByteArray& body = request.body;
    qsizetype start = body.indexOf(delimiter);
    while (start >= 0) {
        start += delimiter.size();
        // Two dashes right after a delimiter mark the end of the form.
        if (body.mid(start, 2) == "--") {
            break;
        }
        // The line break is searched for together with the delimiter, so line breaks inside the
        // file do not end a part.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        // Leaves out the line break after the delimiter. With start = 10 and next = 50 the chunk
        // is the 38 bytes from 12 to 49.
        const QByteArray chunk = body.mid(start + 2, next - start - 2);
        // Only the first blank line separates head from content; later ones belong to the content.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        parts.push_back({chunk.left(split), chunk.mid(split + 4)});
        // Steps over the line break so that start is again at the dashes of a delimiter, as on
        // entry to the loop.
        start = next < 0 ? -1 : next + 2;
    }
    return parts;
}

class QtHttpClientTest : public ::testing::Test {
protected:
    HttpResponse post(const TestServer& server, std::chrono::milliseconds stall = 5s,
                      std::chrono::milliseconds total = 60s) {
        return blockOn(client_.postMultipart(server.url(), uploadForm(), {stall, total}));
    }

    // Must stand before client_, which is built with it and is destroyed first.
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
    // Compared whole, so an extra header in the plain field would fail; the file part below is
    // only searched for what it must contain.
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

// raw is the full response as sent over the wire; body is the text expected after decoding to
// UTF-8.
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
    // Exactly one request also shows that error statuses are not retried and that the redirect is
    // not followed.
    EXPECT_EQ(server.requests().size(), 1u);
}

// The byte E9 declared as Latin-1 comes back as the UTF-8 form of U+00E9. With an unknown charset
// the text is read as UTF-8, where a lone FF turns into U+FFFD. The spaces and line break around
// the first body stay, so trimming is left to the caller. Test names may hold only letters, digits
// and underscores, hence the spelling of the names.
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

TEST_F(QtHttpClientTest, AHugeBodyIsCutAndTheRestNotWaitedFor) {
    // Announced as 64 MB, of which 1 MB comes before the server goes quiet.
    QByteArray raw =
        "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n"
        "Content-Length: 67108864\r\nConnection: close\r\n\r\n";
    raw += QByteArray(1 << 20, 'e');
    const TestServer server(Behaviour::answerAndWait, raw);
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpResponse response = post(server, 5s, 60s);
    // Below the stall limit of 5 seconds, so the client must have stopped at its size limit and
    // not by a timeout.
    EXPECT_LT(elapsed.elapsed(), 3000);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, std::string(QtHttpClient::kMaxBodyBytes, 'e'));
}

// The other side of the limit: a body of exactly kMaxBodyBytes loses nothing.
TEST_F(QtHttpClientTest, ABodyOfTheLimitIsWhole) {
    const QByteArray body(QtHttpClient::kMaxBodyBytes, 'k');
    const TestServer server(Behaviour::answer, answer("200 OK", "text/plain", body));
    EXPECT_EQ(post(server).body, body.toStdString());
}

TEST_F(QtHttpClientTest, DroppedConnectionIsAnError) {
    const TestServer server(Behaviour::drop);
    EXPECT_THROW(post(server), HttpError);
    // A lower bound, unlike the exact counts elsewhere: a request sent again after the drop is
    // allowed.
    EXPECT_GE(server.requests().size(), 1u);
}

TEST_F(QtHttpClientTest, ServerThatNeverAnswersIsAbandonedAfterTheStallTimeout) {
    const TestServer server(Behaviour::neverAnswer);
    try {
        post(server, 300ms);
        // Without this, a post that returned normally would skip the handler and let the test
        // pass.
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

TEST_F(QtHttpClientTest, AnAnswerThatKeepsTricklingIsAbandonedAfterTheTotalTimeout) {
    // A byte every 50 ms for 5 seconds: never stalled, never done.
    const TestServer server(Behaviour::trickle, QByteArray(100, 'x'), 50ms);
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        post(server, 400ms, 600ms);
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(std::string(error.what()), "The transfer did not finish within 0.6 seconds");
    }
    EXPECT_GE(elapsed.elapsed(), 600);
    EXPECT_LT(elapsed.elapsed(), 3000);
}

TEST_F(QtHttpClientTest, RefusedConnectionIsAnErrorWithTheCause) {
    std::string url;
    {
        // Listening without a port number takes a free one. The server closes at the end of the
        // block, which leaves a port that refuses connections.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/upload";
    }
    try {
        blockOn(client_.postMultipart(url, uploadForm(), {5s, 60s}));
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_NE(QString(error.what()).indexOf("refused", 0, Qt::CaseInsensitive), -1)
            << error.what();
    }
}

// One second takes the singular, a fraction is kept without trailing zeros, and minutes are turned
// into seconds: 2 min reads 120.
TEST(QtHttpClientMessageTest, NamesTheTimeoutsInSeconds) {
    EXPECT_EQ(QtHttpClient::stallMessage(30s), "The server did not answer in 30 seconds");
    EXPECT_EQ(QtHttpClient::stallMessage(1s), "The server did not answer in 1 second");
    EXPECT_EQ(QtHttpClient::stallMessage(1500ms), "The server did not answer in 1.5 seconds");
    EXPECT_EQ(QtHttpClient::overtimeMessage(2min),
              "The transfer did not finish within 120 seconds");
}

}  // namespace
}  // namespace pictavo
