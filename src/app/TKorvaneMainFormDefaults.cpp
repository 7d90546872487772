#include "app/TKorvaneMainForm.h"

#include "DefaultProject.h"
#include "core/EKorvaneError.h"
#include "gobjects/TGPictureList.h"
#include "project/TProjectFile.h"

#include <QAction>
#include <QBuffer>

// The projects that come with the program: the default one of a first start and the
// sample of the start page.

void TKorvaneMainForm::LoadDefaultProject()
{
    if (!FMaps.isEmpty() || TGPictureList::Global().Count() > 0 || !FFileName.isEmpty())
        return;
    QByteArray bytes = DefaultProject::Bytes();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    FInternalChange = true;
    try {
        LoadProjectFromStream(stream, false);
    } catch (const EKorvaneError &) {
        // A program whose own default project does not read still starts, empty.
    }
    FInternalChange = false;
    FSaveWanted = false;
    UpdateActions();
}

void TKorvaneMainForm::OpenSamples()
{
    // The sample replaces the project at hand, so its changes are asked about first.
    if (!SaveChangesFirst())
        return;
    QByteArray bytes;
    QString error;
    const QString path = DefaultProject::SamplePath();
    if (path.isEmpty())
        error = TProjectFile::NotFoundMessage();
    else if (!TProjectFile::ReadFileBytes(path, bytes, error))
        error = error.isEmpty() ? TProjectFile::NotFoundMessage() : error;
    if (!error.isEmpty()) {
        Ask(QMessageBox::Warning, TProjectFile::OpenErrorCaption(), error, QMessageBox::Ok);
        return;
    }
    MapSelectorView();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    FInternalChange = true;
    try {
        LoadProjectFromStream(stream, true);
    } catch (const EKorvaneError &failure) {
        Ask(QMessageBox::Critical, TProjectFile::OpenErrorCaption(), failure.Message(), QMessageBox::Ok);
    }
    FInternalChange = false;
    UpdateMapPrewiew();
    FSaveWanted = false;
    UpdateActions();
}
