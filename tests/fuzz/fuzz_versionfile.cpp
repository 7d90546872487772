// The update server's version file and its signature over arbitrary bytes. Besides not
// crashing: a tagged line never leaks into the notes, no field spans lines, a name
// that passes as plain can be no path, and no bytes pass as signed by the release key.
#include "updater/UpdateServer.h"
#include "updater/UpdateSignature.h"
#include "updater/UpdateVersionFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kSignatureSize = 64;

void CheckFields(const TUpdateVersionFile &file)
{
    for (const QString *field : {&file.NewVersion, &file.NewVersionDig, &file.DlUrl, &file.DlFileName, &file.Sha256})
        if (field->contains(QLatin1Char('\n')))
            std::abort();
    if (file.HasPlainFileName()
        && (file.DlFileName.contains(QLatin1Char('/')) || file.DlFileName == QLatin1String("..")))
        std::abort();
    // Reading the file's own notes again finds nothing more in them.
    const TUpdateVersionFile again = TUpdateVersionFile::Parse(file.Notes);
    if (!again.NewVersion.isEmpty() || !again.DlUrl.isEmpty() || !again.Sha256.isEmpty()
        || !again.NewVersionDig.isEmpty() || !again.DlFileName.isEmpty())
        std::abort();
    file.IsNewer();
    UpdateServer::IsWebAddress(file.DlUrl);
    UpdateSignature::IsSha256Text(file.Sha256);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TUpdateVersionFile file = TUpdateVersionFile::Parse(QString::fromUtf8(bytes));
    CheckFields(file);
    UpdateSignature::HashMatches(bytes, file.Sha256);
    // The first 64 bytes taken as the signature of the rest, and the whole as a
    // signature of the wrong length.
    const QByteArray key = UpdateSignature::BuiltInPublicKey();
    if (UpdateSignature::Verify(bytes.mid(kSignatureSize), bytes.left(kSignatureSize), key)
        || (size != kSignatureSize && UpdateSignature::Verify(QByteArray(), bytes, key)))
        std::abort();
    return 0;
}
