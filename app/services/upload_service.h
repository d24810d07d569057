#pragma once

#include <QByteArray>
#include <chrono>
#include <stdexcept>
#include <string>

#include "core/async/task.h"
#include "core/platform/http_facility.h"
#include "core/platform/process_facility.h"

namespace pictavo {

// The file host refused the upload or answered something that is not a link. Its description
// for the user carries the "Exception: " prefix users of the program know from its messages.
class UploadRejected : public std::runtime_error {
public:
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

    UploadService(HttpFacility& http, const ProcessFacility& process)
        : http_(http), process_(process) {}

    // The address uploads go to: the variable's value when set, else the file host. Throws
    // UploadAddressRefused for anything but https, except plain http to the loopback address.
    std::string endpoint() const;
    // Throws HttpError when no answer came, UploadRejected for an answer that is not a link.
    Task<std::string> uploadPng(QByteArray png);

private:
    HttpFacility& http_;
    const ProcessFacility& process_;
};

// "pictavo_" + the time in milliseconds since the epoch + ".png", for saved and uploaded files.
std::string outputFileName();

}  // namespace pictavo
