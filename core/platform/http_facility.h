#pragma once

#include <QByteArray>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/async/task.h"

namespace pictavo {

// One part of a multipart/form-data body: a text field when `fileName` is empty, else a file.
struct FormPart {
    std::string name;
    QByteArray content;
    std::string fileName;
    std::string contentType;
};

struct HttpResponse {
    int status = 0;
    // The body decoded by the charset its content type names (UTF-8 when none), as UTF-8. A
    // facility may cut a long body short.
    std::string body;
};

// How long a request may take: no byte moved either way for `stall`, or the whole exchange for
// `total`, and it is given up. The second keeps a server that trickles a byte now and then from
// holding the caller forever.
struct HttpTimeouts {
    std::chrono::milliseconds stall;
    std::chrono::milliseconds total;
};

// A request that did not get an answer: no connection, TLS refused, dropped, or stalled. The
// message describes the cause for the user.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpFacility {
public:
    virtual ~HttpFacility() = default;

    // POSTs the parts as multipart/form-data and reads the whole answer. Certificates are
    // verified; a transfer that outlasts either of the timeouts is abandoned. Failures throw
    // HttpError; any status is an answer.
    virtual Task<HttpResponse> postMultipart(std::string url, std::vector<FormPart> parts,
                                             HttpTimeouts timeouts) = 0;
};

}  // namespace pictavo
