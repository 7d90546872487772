#include "updater/UpdateVersionFile.h"

#include <QStringTokenizer>

#include <iterator>

namespace {

struct TTag
{
    const char *Text;
    QString TUpdateVersionFile::*Field;
};

constexpr int kTagLength = 38;

const TTag kTags[] = {
    {"{7734C7FF-FDE6-4E97-962D-C451AD95404C}", &TUpdateVersionFile::NewVersion},
    {"{BCC865CC-1E4B-47DD-B175-DCC97B10DEF4}", &TUpdateVersionFile::NewVersionDig},
    {"{7A3B647D-B5DA-446B-8A3B-C62660BACA67}", &TUpdateVersionFile::DlUrl},
    {"{41FD66FB-1818-49DF-8BC5-D314B840B28D}", &TUpdateVersionFile::DlFileName},
    // The package's hash: what the signature vouches for reaches the downloaded bytes.
    {"{5F0C2B7E-8A41-4C3D-9E6B-2D7A1F4C8B90}", &TUpdateVersionFile::Sha256},
};

} // namespace

TUpdateVersionFile TUpdateVersionFile::Parse(const QString &Text)
{
    TUpdateVersionFile file;
    // The topmost line of a tag gives its value; every line that is no tag is a note.
    // Lines are looked at in place, so a long file costs no string per line.
    bool taken[std::size(kTags)] = {};
    bool firstNote = true;
    for (QStringView line : QStringView(Text).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const TTag *found = nullptr;
        for (const TTag &tag : kTags)
            if (line.startsWith(QLatin1String(tag.Text, kTagLength)))
                found = &tag;
        if (!found) {
            if (!firstNote)
                file.Notes += u'\n';
            file.Notes += line;
            firstNote = false;
            continue;
        }
        const size_t index = size_t(found - kTags);
        if (!taken[index])
            file.*found->Field = line.mid(kTagLength).toString();
        taken[index] = true;
    }
    return file;
}

bool TUpdateVersionFile::IsNewer() const
{
    return NewVersionDig.compare(ThisVersionDig(), Qt::CaseInsensitive) > 0;
}

bool TUpdateVersionFile::HasPlainFileName() const
{
    static const QString forbidden = QStringLiteral("/\\");
    if (DlFileName.isEmpty() || DlFileName == QLatin1String(".") || DlFileName == QLatin1String(".."))
        return false;
    for (const QChar c : DlFileName)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return false;
    return true;
}
