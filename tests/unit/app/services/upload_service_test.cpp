#include "app/services/upload_service.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/fake_facilities.h"

namespace pictavo {
namespace {

class UploadServiceTest : public ::testing::Test {
protected:
    // The fakes answer at once: the upload has ended when it is returned.
    std::string upload() {
        Task<std::string> task = service.uploadPng(QByteArray("png"));
        EXPECT_TRUE(task.isDone());
        return task.takeResult();
    }
    // What the user reads after "Upload failed: ".
    std::string failure() {
        try {
            upload();
        } catch (const std::exception& error) {
            return describeUploadFailure(error);
        }
        ADD_FAILURE() << "the upload succeeded";
        return {};
    }

    testing::CallLog log;
    testing::FakeHttp http{log};
    testing::FakeProcess process{log};
    UploadService service{http, process};
};

struct LinkCase {
    const char* name;
    std::string body;
    bool accepted;
    friend std::ostream& operator<<(std::ostream& out, const LinkCase& c) { return out << c.name; }
};

class UploadServiceLinkTest : public UploadServiceTest,
                              public ::testing::WithParamInterface<LinkCase> {};

TEST_P(UploadServiceLinkTest, OnlyOneHttpLinkOfAtMostTwoKilobytesIsAccepted) {
    http.response = {200, GetParam().body};
    if (GetParam().accepted) {
        EXPECT_EQ(upload(), QString::fromStdString(GetParam().body).trimmed().toStdString());
    } else {
        EXPECT_THROW(upload(), UploadRejected);
    }
}

const std::string kLongPath = "https://files.example/" + std::string(2026, 'a');

INSTANTIATE_TEST_SUITE_P(
    Answers, UploadServiceLinkTest,
    ::testing::Values(
        LinkCase{"https", "https://files.example/ab.png", true},
        LinkCase{"plainHttpWithSpace", "  http://files.example:8080/ab.png\r\n", true},
        LinkCase{"twoKilobytes", kLongPath, true},
        LinkCase{"overTwoKilobytes", kLongPath + "b", false},
        LinkCase{"twoLines", "https://files.example/a.png\nhttps://evil.example/", false},
        LinkCase{"carriageReturn", "https://files.example/a.png\rmore", false},
        LinkCase{"noHost", "https:///ab.png", false}, LinkCase{"schemeOnly", "https://", false},
        LinkCase{"otherScheme", "httpx://files.example/ab.png", false},
        LinkCase{"spaceInHost", "https://files example/ab.png", false},
        LinkCase{"notALink", "http is down", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST_F(UploadServiceTest, TheServersTextIsShownOnOneShortLine) {
    struct Case {
        HttpResponse response;
        std::string shown;
    };
    const Case cases[] = {
        {{413, "too big"}, "Exception: Upload failed (413): too big"},
        {{200, "no link "}, "Exception: Upload failed (200): no link "},
        {{502, "<html>\r\n  <body>Bad\tgateway</body>\n</html>\n"},
         "Exception: Upload failed (502): <html> <body>Bad gateway</body> </html> "},
        {{500, "a\x1b[31mred\x7f\x01z"}, "Exception: Upload failed (500): a [31mred z"},
        {{500, std::string(199, 'x') + "\u00e9\u00e9"},
         "Exception: Upload failed (500): " + std::string(199, 'x') + "\u00e9\u2026"},
        {{500, std::string(5000, 'y')},
         "Exception: Upload failed (500): " + std::string(200, 'y') + "\u2026"},
    };
    for (const Case& c : cases) {
        http.response = c.response;
        EXPECT_EQ(failure(), c.shown) << c.response.body;
    }
}

TEST_F(UploadServiceTest, ALongRejectedLinkIsCutToo) {
    http.response = {200, kLongPath + "b"};
    const std::string shown = failure();
    EXPECT_EQ(shown, "Exception: Upload failed (200): " + kLongPath.substr(0, 200) + "\u2026");
}

TEST_F(UploadServiceTest, CredentialsInTheAddressAreNeverShown) {
    struct Case {
        std::string address;
        std::optional<std::string> httpFailure;
        std::string shownAddress;
    };
    const Case cases[] = {
        // Refused before anything is sent.
        {"http://alice:s3cret@example.com/up", std::nullopt, "http://example.com/up"},
        {"https://alice:s3cret@files example/up", std::nullopt, "https://files example/up"},
        {"ftp://alice@example.com/up", std::nullopt, "ftp://example.com/up"},
        // A failure whose description names the address it was sent to.
        {"http://alice:s3cret@127.0.0.1:9/up",
         "Error transferring http://alice:s3cret@127.0.0.1:9/up - server replied: Forbidden",
         "http://127.0.0.1:9/up"},
        {"https://al%40ice:s3cret@files.example/up",
         "Connection to https://al%40ice:s3cret@files.example/up closed",
         "https://files.example/up"},
    };
    for (const Case& c : cases) {
        process.environment[UploadService::kEndpointVariable] = c.address;
        http.failWith = c.httpFailure;
        const std::string shown = failure();
        EXPECT_EQ(shown.find("s3"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("alice"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("ice"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.shownAddress), std::string::npos) << shown;
    }
    // The request itself still carries them: the server may need them.
    EXPECT_EQ(http.url, "https://al%40ice:s3cret@files.example/up");
}

}  // namespace
}  // namespace pictavo
