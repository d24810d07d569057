// Uploads through the real HTTP client to a server on the loopback address.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QUrl>

#include "app/services/upload_service.h"
#include "core/async/block_on.h"
#include "core/async/qt_scheduler.h"
#include "host/linux/qt_http_client.h"
#include "support/fake_facilities.h"
#include "tests/unit/host/http_test_server.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::Behaviour;
using test::TestServer;

class UploadOverHttpTest : public ::testing::Test {
protected:
    void sendTo(const std::string& url) {
        process.environment[UploadService::kEndpointVariable] = url;
    }
    // What the user reads after "Upload failed: ", or "" when the upload succeeded.
    std::string failure(UploadService& service) {
        try {
            blockOn(service.uploadPng(QByteArray("\x89PNG", 4)));
        } catch (const std::exception& error) {
            return describeUploadFailure(error);
        }
        return {};
    }

    QtScheduler scheduler;
    QtHttpClient http{scheduler};
    testing::CallLog log;
    testing::FakeProcess process{log};
};

TEST_F(UploadOverHttpTest, AServerThatNeverStopsTricklingIsGivenUpAfterTheTotalTime) {
    // A byte every 100 ms for 20 seconds keeps clear of any stall timeout.
    const TestServer server(Behaviour::trickle, QByteArray(200, 'x'), 100ms);
    sendTo(server.url());
    UploadService service(http, process, {UploadService::kStallTimeout, 1s});
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failure(service), "The transfer did not finish within 1 second");
    EXPECT_GE(elapsed.elapsed(), 1000);
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UploadOverHttpTest, AnErrorPageIsShownOnOneShortLine) {
    QByteArray page = "<html>\r\n<body>\r\n";
    for (int i = 0; i < 100; ++i) {
        page += "  <p>Server & proxy are down</p>\n";
    }
    const TestServer server(Behaviour::answer,
                            answer("502 Bad Gateway", "text/html; charset=utf-8", page));
    sendTo(server.url());
    UploadService service(http, process);
    const std::string shown = failure(service);
    const std::string prefix = "Exception: Upload failed (502): <html> <body> <p>Server & proxy";
    EXPECT_EQ(shown.rfind(prefix, 0), 0u) << shown;
    EXPECT_EQ(QString::fromStdString(shown).size(),
              QString::fromStdString("Exception: Upload failed (502): ").size() +
                  UploadRejected::kShownBodyLength + 1);
    EXPECT_TRUE(QString::fromStdString(shown).endsWith(QChar(0x2026)));
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_EQ(shown.find('\r'), std::string::npos);
}

TEST_F(UploadOverHttpTest, TheAddressesCredentialsAreNeverShown) {
    const TestServer dropping(Behaviour::drop);
    const std::string port = std::to_string(QUrl(QString::fromStdString(dropping.url())).port());
    const std::string withCredentials = "http://alice:pa55word@127.0.0.1:" + port + "/upload";
    sendTo(withCredentials);
    UploadService service(http, process);
    const std::string shown = failure(service);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.find("pa55word"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("alice"), std::string::npos) << shown;
    EXPECT_GE(dropping.requests().size(), 1u);
}

TEST_F(UploadOverHttpTest, AnOrdinaryAnswerIsTheLink) {
    const TestServer server(Behaviour::answer,
                            answer("200 OK", "text/plain", "  https://files.example/ab.png\n"));
    sendTo(server.url());
    UploadService service(http, process);
    EXPECT_EQ(blockOn(service.uploadPng(QByteArray("\x89PNG", 4))), "https://files.example/ab.png");
}

}  // namespace
}  // namespace pictavo
