#include "app/services/upload_service.h"

#include <QDateTime>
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

}  // namespace

UploadRejected::UploadRejected(int status, const std::string& body)
    : std::runtime_error("Upload failed (" + std::to_string(status) + "): " + body),
      status_(status) {}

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
    if (!url.isValid() || url.host().isEmpty()) {
        throw UploadAddressRefused("The upload address " + address + " is not a valid address");
    }
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url))) {
        return address;
    }
    throw UploadAddressRefused("The upload address " + address +
                               " is refused: screenshots are only sent over https");
}

Task<std::string> UploadService::uploadPng(QByteArray png) {
    const std::string url = endpoint();
    std::vector<FormPart> parts;
    parts.push_back(FormPart{"reqtype", QByteArray("fileupload"), "", ""});
    parts.push_back(
        FormPart{"fileToUpload", std::move(png), outputFileName(), "application/octet-stream"});
    const HttpResponse response =
        co_await http_.postMultipart(url, std::move(parts), kStallTimeout);
    const std::string link = trimmed(response.body);
    if (response.status != 200 || link.rfind("http", 0) != 0) {
        throw UploadRejected(response.status, response.body);
    }
    co_return link;
}

}  // namespace pictavo
