#include "app/services/upload_service.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cctype>

namespace pictavo {

namespace {

std::string trimmed(const std::string& text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = text.begin();
    auto end = text.end();
    while (begin != end && isSpace(*begin)) {
        ++begin;
    }
    while (end != begin && isSpace(*(end - 1))) {
        --end;
    }
    return std::string(begin, end);
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host == QLatin1String("localhost")) {
        return true;
    }
    if (host == QLatin1String("::1")) {
        return true;
    }
    // 127.0.0.0/8, written as four decimal parts.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts[0] != QLatin1String("127")) {
        return false;
    }
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        bool ok = false;
        const int value = part.toInt(&ok);
        return ok && value >= 0 && value <= 255;
    });
}

bool isBlank(char32_t c) {
    return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
}

bool breaksTheLine(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// The server's text on one line: each run of white space that holds a line break, a tab or
// another control character becomes one space (plain spaces stay as they came), and past
// `length` characters it is cut with "…". Linear in the text, which may be a whole error page.
std::string oneShortLine(const std::string& text, std::size_t length) {
    const std::u32string characters = QString::fromStdString(text).toStdU32String();
    std::u32string line;
    std::size_t at = 0;
    while (at < characters.size() && line.size() <= length) {
        if (!isBlank(characters[at])) {
            line += characters[at++];
            continue;
        }
        const std::size_t start = at;
        bool breaks = false;
        for (; at < characters.size() && isBlank(characters[at]); ++at) {
            breaks = breaks || breaksTheLine(characters[at]);
        }
        line += breaks ? std::u32string(U" ")
                       : characters.substr(start, std::min(at - start, length + 1));
    }
    if (line.size() <= length) {
        return QString::fromStdU32String(line).toStdString();
    }
    line.resize(length);
    return (QString::fromStdU32String(line) + QChar(0x2026)).toStdString();
}

bool isLink(const std::string& text) {
    if (text.size() > UploadService::kMaxLinkBytes || text.rfind("http", 0) != 0) {
        return false;
    }
    const bool oneLine = std::none_of(text.begin(), text.end(),
                                      [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return oneLine && url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

UploadRejected::UploadRejected(int status, const std::string& body)
    : std::runtime_error("Upload failed (" + std::to_string(status) +
                         "): " + oneShortLine(body, static_cast<std::size_t>(kShownBodyLength))),
      status_(status) {}

std::string withoutCredentials(const std::string& text) {
    // Up to the last "@" before the address's path, query or fragment, or the end of the word.
    static const QRegularExpression userInfo(
        QStringLiteral("\\b([A-Za-z][A-Za-z0-9+.\\-]*://)[^\\s/?#]*@"));
    return QString::fromStdString(text).replace(userInfo, QStringLiteral("\\1")).toStdString();
}

std::string describeUploadFailure(const std::exception& error) {
    if (dynamic_cast<const UploadRejected*>(&error) != nullptr) {
        return std::string("Exception: ") + error.what();
    }
    return error.what();
}

std::string outputFileName() {
    return "pictavo_" + std::to_string(QDateTime::currentMSecsSinceEpoch()) + ".png";
}

std::string UploadService::endpoint() const {
    const std::string address = process_.environmentVariable(kEndpointVariable).value_or(kEndpoint);
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const std::string shown = withoutCredentials(address);
    if (!url.isValid() || url.host().isEmpty()) {
        throw UploadAddressRefused("The upload address " + shown + " is not a valid address");
    }
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url))) {
        return address;
    }
    throw UploadAddressRefused("The upload address " + shown +
                               " is refused: screenshots are only sent over https");
}

Task<std::string> UploadService::uploadPng(QByteArray png) {
    const std::string url = endpoint();
    std::vector<FormPart> parts;
    parts.push_back(FormPart{"reqtype", QByteArray("fileupload"), "", ""});
    parts.push_back(
        FormPart{"fileToUpload", std::move(png), outputFileName(), "application/octet-stream"});
    HttpResponse response;
    try {
        response = co_await http_.postMultipart(url, std::move(parts), timeouts_);
    } catch (const HttpError& error) {
        // A transport's description may quote the address, password and all.
        throw HttpError(withoutCredentials(error.what()));
    }
    const std::string link = trimmed(response.body);
    if (response.status != 200 || !isLink(link)) {
        throw UploadRejected(response.status, response.body);
    }
    co_return link;
}

}  // namespace pictavo
