#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>

#include <memory>
#include <string>

#include "core/async/scheduler.h"
#include "core/platform/http_facility.h"

namespace pictavo {

// HTTP(S) on QNetworkAccessManager, made at the first request (most runs never upload).
//
// - Certificates are verified as Qt does by default; TLS errors are never ignored.
// - A POST is not redirected: moving a form to another address is the server's to ask and the
//   user's to allow, so a 3xx is handed back as the answer.
// - Stall watch: a transfer with no byte sent or received for the stall timeout is aborted, so
//   a server that accepts and then never answers cannot keep the caller waiting forever; a slow
//   but moving upload goes on, up to the total timeout, which also ends a server that trickles a
//   byte now and then.
// - A status from the server is an answer, whatever it is. No answer (refused, unknown host,
//   TLS refused, dropped, stalled, a malformed or cut-off reply) is an HttpError with Qt's
//   description of the cause.
// - Only the first kMaxBodyBytes of a body are read: the answers wanted are a link or a short
//   error, and a server must not fill the memory. A longer body is cut there, the rest not
//   waited for.
// - The body is decoded by the charset of its Content-Type (UTF-8 when none is named; an unknown
//   one is read as UTF-8 with bad bytes replaced).
class QtHttpClient final : public HttpFacility {
public:
    static constexpr qsizetype kMaxBodyBytes = 64 * 1024;

    // Timers of the stall and total watches come from the scheduler.
    explicit QtHttpClient(Scheduler& scheduler);
    ~QtHttpClient() override;

    Task<HttpResponse> postMultipart(std::string url, std::vector<FormPart> parts,
                                     HttpTimeouts timeouts) override;

    // The body as UTF-8, by the charset that the Content-Type header value names.
    static std::string decodeBody(const QByteArray& body, const QByteArray& contentType);
    // The user's text for a transfer abandoned after this long without progress.
    static std::string stallMessage(std::chrono::milliseconds stallTimeout);
    // The user's text for a transfer abandoned because it had taken this long in all.
    static std::string overtimeMessage(std::chrono::milliseconds totalTimeout);

private:
    QNetworkAccessManager& network();

    Scheduler& scheduler_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace pictavo
