/*
 * Downloads the version file through the base class, capped at 1 MiB. Only when that arrives whole
 * with status 200 does it fetch the signature into FSignature, capped at 1024 bytes. A failed or
 * partial signature leaves FSignature empty, and the version file's result is still returned, so
 * the caller decides what an unsigned file means.
 */
#include "updater/TVersionCheckThread.h"

namespace {
// A version file is a few lines of notes; anything bigger is not one.
constexpr qint64 kMaxVersionFile = 1 << 20;
constexpr qint64 kMaxSignature = 1024;
} // namespace

TVersionCheckThread::TVersionCheckThread(const QString &Url, const QString &SignatureUrl, TDone Done)
    : TFileDlThread(Url, kMaxVersionFile, std::move(Done), {}), FSignatureUrl(SignatureUrl)
{
}

TVersionCheckThread *TVersionCheckThread::Create(const QString &Url, const QString &SignatureUrl, TDone Done)
{
    return new TVersionCheckThread(Url, SignatureUrl, std::move(Done));
}

TFetchResult TVersionCheckThread::Fetch()
{
    TFetchResult result = TFileDlThread::Fetch();
    if (result.Status != 200 || !result.Complete)
        return result;
    QByteArray signature;
    const TFetchResult sig = FetchInto(FSignatureUrl, signature, kMaxSignature, false);
    if (sig.Status == 200 && sig.Complete)
        FSignature = signature;
    return result;
}
