/*
 * Posts a multipart form and returns the status and decoded body, or throws HttpError. While the
 * coroutine waits for the reply to finish, two helpers listen to it: TransferWatch limits the time
 * and BoundedBody collects a limited number of bytes. Either may abort the reply, which ends the
 * wait. The outcome is then judged in a fixed order: the watch's verdict, then status and
 * transport error, then the body.
 */
#include "host/linux/qt_http_client.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include "core/async/signal_awaiter.h"

namespace pictavo {
namespace {

// Lets a unique_ptr release the reply even while one of its signals is being delivered; the event
// loop deletes it afterwards.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// A name inside a quoted header parameter: quotes and line breaks escaped as forms do.
QByteArray quoted(const std::string& text) {
    QByteArray bytes = QByteArray::fromStdString(text);
    // Example: a"b becomes a%22b, so a name can neither close its quotes early nor start a new
    // header line.
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

// The form is returned without a parent, so the caller must give it an owner.
QHttpMultiPart* buildForm(const std::vector<FormPart>& parts) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const FormPart& part : parts) {
        QByteArray disposition = "form-data; name=\"" + quoted(part.name) + '"';
        if (!part.fileName.empty()) {
            disposition += "; filename=\"" + quoted(part.fileName) + '"';
        }
        QHttpPart field;
        field.setRawHeader("Content-Disposition", disposition);
        if (!part.contentType.empty()) {
            field.setRawHeader("Content-Type", QByteArray::fromStdString(part.contentType));
        }
        field.setBody(part.content);
        form->append(field);
    }
    return form;
}

// Aborts the reply once no byte has moved either way for the stall timeout, or once the whole
// exchange has taken the total timeout.
class TransferWatch {
public:
    enum class Verdict { running, stalled, overtime };

    TransferWatch(Scheduler& scheduler, QNetworkReply& reply, HttpTimeouts timeouts)
        : scheduler_(scheduler),
          reply_(reply),
          timeouts_(timeouts),
          lastProgress_(scheduler.now()) {
        // Progress only records the time and leaves the stall timer alone; checkStall works out
        // what is left when the timer fires.
        const auto progress = [this] { lastProgress_ = scheduler_.now(); };
        connections_[0] = QObject::connect(&reply, &QNetworkReply::uploadProgress, progress);
        connections_[1] = QObject::connect(&reply, &QNetworkReply::downloadProgress, progress);
        connections_[2] = QObject::connect(&reply, &QNetworkReply::metaDataChanged, progress);
        armStall(timeouts_.stall);
        deadline_ = scheduler_.callAfter(timeouts_.total, [this] { stop(Verdict::overtime); });
    }
    // The lambdas capture this and have no context object, so they must be disconnected before the
    // watch goes; the reply outlives it.
    ~TransferWatch() {
        for (const auto& connection : connections_) {
            QObject::disconnect(connection);
        }
    }
    TransferWatch(const TransferWatch&) = delete;
    TransferWatch& operator=(const TransferWatch&) = delete;

    Verdict verdict() const { return verdict_; }

private:
    void armStall(std::chrono::milliseconds delay) {
        stall_ = scheduler_.callAfter(delay, [this] { checkStall(); });
    }
    void checkStall() {
        const auto idle = scheduler_.now() - lastProgress_;
        if (idle < timeouts_.stall) {
            // Example with a 30 s limit: if the last byte moved at 20 s, the check at 30 s finds
            // 10 s idle and arms another 20 s. The check at 50 s then finds the full 30 s and
            // stops.
            armStall(timeouts_.stall - idle);
            return;
        }
        stop(Verdict::stalled);
    }
    void stop(Verdict verdict) {
        // The first verdict stands, and the reply is aborted by the watch at most once.
        if (verdict_ != Verdict::running) {
            return;
        }
        verdict_ = verdict;
        // Last: aborting finishes the reply at once, which resumes the waiting request.
        reply_.abort();
    }

    Scheduler& scheduler_;
    QNetworkReply& reply_;
    HttpTimeouts timeouts_;
    std::chrono::milliseconds lastProgress_;
    Verdict verdict_ = Verdict::running;
    TimerHandle stall_;
    TimerHandle deadline_;
    QMetaObject::Connection connections_[3];
};

// Reads the body as it arrives and keeps its first `limit` bytes. Once more comes, the rest is
// not waited for: the reply is aborted, and what was kept is the answer.
class BoundedBody {
public:
    BoundedBody(QNetworkReply& reply, qsizetype limit) : reply_(reply), limit_(limit) {
        connection_ = QObject::connect(&reply, &QIODevice::readyRead, [this] { read(); });
    }
    ~BoundedBody() { QObject::disconnect(connection_); }
    BoundedBody(const BoundedBody&) = delete;
    BoundedBody& operator=(const BoundedBody&) = delete;

    // Takes what is left in the reply's buffer; the body so far.
    const QByteArray& take() {
        read();
        return bytes_;
    }
    bool cut() const { return cut_; }

private:
    void read() {
        if (cut_) {
            return;
        }
        // Asks for one byte beyond the limit to tell a full body from an overlong one. With a
        // limit of 10, a body of 10 bytes stays whole, while an 11th byte is trimmed off and sets
        // cut_.
        bytes_ += reply_.read(limit_ + 1 - bytes_.size());
        if (bytes_.size() > limit_) {
            bytes_.truncate(limit_);
            cut_ = true;
            // Queued: aborting finishes the reply, which would resume (and end) the request
            // inside this very call.
            QMetaObject::invokeMethod(&reply_, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    }

    QNetworkReply& reply_;
    qsizetype limit_;
    QByteArray bytes_;
    bool cut_ = false;
    QMetaObject::Connection connection_;
};

// Whether the reply failed before a whole answer arrived (as opposed to an error status).
bool transportFailed(QNetworkReply::NetworkError error) {
    // Relies on the numeric order of NetworkError: connection and proxy errors come before
    // ContentAccessDenied. Content and server errors, such as those for 404 or 500, mean that the
    // server did answer.
    return error != QNetworkReply::NoError && (error < QNetworkReply::ContentAccessDenied ||
                                               error == QNetworkReply::ProtocolUnknownError ||
                                               error == QNetworkReply::ProtocolFailure);
}

// "30 seconds", "1 second", "1.5 seconds".
std::string inSeconds(std::chrono::milliseconds duration) {
    const double seconds = static_cast<double>(duration.count()) / 1000.0;
    const QString unit = seconds == 1.0 ? QStringLiteral(" second") : QStringLiteral(" seconds");
    return (QString::number(seconds) + unit).toStdString();
}

}  // namespace

QtHttpClient::QtHttpClient(Scheduler& scheduler) : scheduler_(scheduler) {}

QtHttpClient::~QtHttpClient() = default;

QNetworkAccessManager& QtHttpClient::network() {
    if (!network_) {
        // Created at the first request and kept, so later requests can reuse its connections.
        network_ = std::make_unique<QNetworkAccessManager>();
    }
    return *network_;
}

Task<HttpResponse> QtHttpClient::postMultipart(std::string url, std::vector<FormPart> parts,
                                               HttpTimeouts timeouts) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    // A redirect is not followed; its 3xx status comes back to the caller as the response.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Pictavo"));
    QHttpMultiPart* form = buildForm(parts);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(network().post(request, form));
    // The form must live as long as the reply reads from it, so the two are deleted together.
    form->setParent(reply.get());

    // Declared after the reply, so that both helpers are destroyed, and disconnected, before the
    // reply is released.
    const TransferWatch watch(scheduler_, *reply, timeouts);
    BoundedBody body(*reply, kMaxBodyBytes);
    // Waiting for a finished signal that has already been emitted would never end.
    if (!reply->isFinished()) {
        co_await nextSignal(reply.get(), &QNetworkReply::finished);
    }
    // Checked first, because an abort by the watch also leaves a cancellation error on the reply,
    // which would hide the real reason.
    switch (watch.verdict()) {
        case TransferWatch::Verdict::stalled:
            throw HttpError(stallMessage(timeouts.stall));
        case TransferWatch::Verdict::overtime:
            throw HttpError(overtimeMessage(timeouts.total));
        case TransferWatch::Verdict::running:
            break;
    }
    const QByteArray& bytes = body.take();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived. After a cut the error comes from the body's own
    // abort, so it is ignored and the kept bytes count as the answer.
    if (!status.isValid() || (!body.cut() && transportFailed(reply->error()))) {
        throw HttpError(reply->errorString().toStdString());
    }
    HttpResponse response;
    response.status = status.toInt();
    response.body = decodeBody(bytes, reply->rawHeader("Content-Type"));
    co_return response;
}

std::string QtHttpClient::decodeBody(const QByteArray& body, const QByteArray& contentType) {
    QByteArray charset;
    for (const QByteArray& parameter : contentType.split(';')) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 && parameter.left(equals).trimmed().toLower() == "charset") {
            charset = parameter.mid(equals + 1).trimmed();
            // Example: charset="ISO-8859-1" yields ISO-8859-1. The length test keeps a lone quote
            // from counting as both ends.
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
                charset = charset.mid(1, charset.size() - 2);
            }
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.constData());
        // An unknown charset name, like a missing one, leaves the UTF-8 decoder in place.
        if (named.isValid()) {
            decoder = std::move(named);
        }
    }
    const QString text = decoder.decode(body);
    return text.toStdString();
}

std::string QtHttpClient::stallMessage(std::chrono::milliseconds stallTimeout) {
    return "The server did not answer in " + inSeconds(stallTimeout);
}

std::string QtHttpClient::overtimeMessage(std::chrono::milliseconds totalTimeout) {
    return "The transfer did not finish within " + inSeconds(totalTimeout);
}

}  // namespace pictavo
