// Opening and saving a large project: a generated file of about 50 MB (20 maps of
// 2,500 objects each and 200 pictures). Each pair of benchmarks compares the work on
// the file with merely moving its bytes:
//   BM_ReadFileBytes   vs BM_OpenProject      (reading the file + parsing every block)
//                      and BM_ParseProject    (the same into an empty project)
//   (BM_ReadFileBytesAsOpenDoes is the open's own read on its own)
//   BM_WriteFileBytes  vs BM_SaveProject      (building the file + the same write)
// and BM_RenderThumbnails / BM_RenderThumbnailsAfterOpen are the map previews on their
// own, with the texts' shadows cached and right after an open (the save above keeps the
// previews it read, as a save of unchanged maps does).
#include "LargeProject.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using largeproject::FilePath;
using largeproject::Project;

QByteArray FileBytes()
{
    Project();
    QFile f(FilePath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_ReadFileBytes(benchmark::State &state)
{
    Project();
    for (auto _ : state) {
        QFile f(FilePath());
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(FilePath()).size());
}

// The same bytes read the way an open reads them (one read into a buffer of the
// file's size on large pages): the baseline above pays a page fault per 4 KiB.
void BM_ReadFileBytesAsOpenDoes(benchmark::State &state)
{
    Project();
    for (auto _ : state) {
        QByteArray bytes;
        QString error;
        if (!TProjectFile::ReadFileBytes(FilePath(), bytes, error))
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(FilePath()).size());
}

void BM_OpenProject(benchmark::State &state)
{
    Project();
    TProject target;
    target.SetMapFactory(TProjectMapData::Create);
    for (auto _ : state) {
        const TProjectFile::TOpenResult r = TProjectFile::Open(FilePath(), target);
        if (!r.Ok)
            state.SkipWithError(r.Message.toStdString().c_str());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(FilePath()).size());
}

// The same without freeing the project it replaces (freeing 50,000 objects is a cost
// of the object layer, measured apart here).
void BM_ParseProject(benchmark::State &state)
{
    Project();
    TGPictureList store;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<TProject>(store);
        target->SetMapFactory(TProjectMapData::Create);
        state.ResumeTiming();
        const TProjectFile::TOpenResult r = TProjectFile::Open(FilePath(), *target);
        if (!r.Ok)
            state.SkipWithError(r.Message.toStdString().c_str());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(FilePath()).size());
}

void BM_WriteFileBytes(benchmark::State &state)
{
    const QByteArray bytes = FileBytes();
    const QString out = QDir::tempPath() + QStringLiteral("/korvane_bench_out.net");
    for (auto _ : state)
        TProjectFile::WriteReplacing(out, bytes);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SaveProject(benchmark::State &state)
{
    TProject &project = Project();
    const QString out = QDir::tempPath() + QStringLiteral("/korvane_bench_out.net");
    qint64 size = 0;
    for (auto _ : state) {
        TProjectFile::Save(project, out);
        size = QFileInfo(out).size();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_BuildProjectInMemory(benchmark::State &state)
{
    TProject &project = Project();
    for (auto _ : state) {
        QByteArray bytes = TProjectFile::Build(project);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void RenderThumbnails(TProject &project)
{
    for (int m = 0; m < project.MapCount(); ++m)
        static_cast<TProjectMapData *>(project.Maps(m))->RenderThumbnail(project.Pictures());
}

// The previews of maps drawn before: the texts' shadows are cached (a save's refresh).
void BM_RenderThumbnails(benchmark::State &state)
{
    TProject &project = Project();
    for (auto _ : state)
        RenderThumbnails(project);
}

// The previews of a project just opened: every text's shadow is made first.
void BM_RenderThumbnailsAfterOpen(benchmark::State &state)
{
    Project();
    TGPictureList store;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<TProject>(store);
        target->SetMapFactory(TProjectMapData::Create);
        const TProjectFile::TOpenResult r = TProjectFile::Open(FilePath(), *target);
        if (!r.Ok)
            state.SkipWithError(r.Message.toStdString().c_str());
        state.ResumeTiming();
        RenderThumbnails(*target);
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytesAsOpenDoes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildProjectInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderThumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderThumbnailsAfterOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QFile::remove(FilePath());
    QFile::remove(QDir::tempPath() + QStringLiteral("/korvane_bench_out.net"));
    return 0;
}
