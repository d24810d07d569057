#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/async/task.h"
#include "core/platform/http_facility.h"
#include "core/platform/process_facility.h"

namespace pictavo {

// The file host refused the upload or answered something that is not a link. Its description
// for the user carries the "Exception: " prefix users of the program know from its messages.
// The server's text in it is cut to one short line: an error page can be long, span many lines
// or hold terminal escapes, and the message has a few lines of a notification to live in.
class UploadRejected : public std::runtime_error {
public:
    // At most this many characters of the server's text are shown, then "…".
    static constexpr int kShownBodyLength = 200;

    UploadRejected(int status, const std::string& body);
    int status() const { return status_; }

private:
    int status_;
};

// An upload address the program will not send a screenshot to.
class UploadAddressRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the user reads after "Upload failed: " for a failure of an upload.
std::string describeUploadFailure(const std::exception& error);

// Uploads PNGs to an anonymous file host and answers their public link.
class UploadService {
public:
    static constexpr const char* kEndpoint = "https://catbox.moe/user/api.php";
    static constexpr const char* kEndpointVariable = "PICTAVO_UPLOAD_URL";
    // An upload that moves no byte for this long is given up.
    static constexpr std::chrono::seconds kStallTimeout{30};
    // And one that has not ended after this long, however steadily it moves.
    static constexpr std::chrono::minutes kTotalTimeout{2};
    // The longest answer taken for a link.
    static constexpr std::size_t kMaxLinkBytes = 2048;

    UploadService(HttpFacility& http, const ProcessFacility& process,
                  HttpTimeouts timeouts = {kStallTimeout, kTotalTimeout})
        : http_(http), process_(process), timeouts_(timeouts) {}

    // The address uploads go to: the variable's value when set, else the file host. Throws
    // UploadAddressRefused for anything but https, except plain http to the loopback address.
    // No message shows the address's user name and password.
    std::string endpoint() const;
    // Throws HttpError when no answer came, UploadRejected for an answer that is not a link: a
    // link is one line of at most kMaxLinkBytes that parses as an http(s) address with a host.
    Task<std::string> uploadPng(QByteArray png);

private:
    HttpFacility& http_;
    const ProcessFacility& process_;
    HttpTimeouts timeouts_;
};

// `text` with the user name and password taken out of every address in it
// ("https://user:secret@host/" becomes "https://host/").
std::string withoutCredentials(const std::string& text);

// "pictavo_" + the time in milliseconds since the epoch + ".png", for saved and uploaded files.
std::string outputFileName();

}  // namespace pictavo
