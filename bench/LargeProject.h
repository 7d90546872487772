/*
 * Builds the project lazily on the first call to Project() and keeps it for the life of the
 * process. Random picture bytes go into the picture store first, then the templates, then the
 * maps, each filled by FillMap and given a thumbnail rendered from that store. The whole project
 * is then built into a file and written over FilePath(). Icons in maps and templates refer to
 * pictures only by index modulo kPictures, so every index they use is below the number of pictures
 * added. Later calls return the same object and do not touch the file.
 */
#pragma once
// The large project the benchmarks open and save: about 50 MB, 20 maps of 2,500
// objects each (every fifth a text, the rest icons with captions and descriptions),
// 200 pictures of 150 KiB and 300 templates. Built once per process and written to
// the temporary folder.
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGTextObject.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QDir>
#include <QRandomGenerator>

namespace largeproject {

constexpr int kMaps = 20;
constexpr int kObjectsPerMap = 2500;
constexpr int kPictures = 200;
constexpr int kPictureBytes = 150 * 1024;
constexpr int kTemplates = 300;

inline QString FilePath()
{
    // The name is fixed, so every run and every process of the benchmarks reads and overwrites the
    // same file.
    return QDir::tempPath() + QStringLiteral("/korvane_bench_project.net");
}

inline void FillMap(TProjectMapData &map, int index)
{
    map.Props().FTitle = QStringLiteral("Схема %1").arg(index);
    TGObjectList &objects = map.Objects();
    objects.SetCapacity(kObjectsPerMap);
    for (int i = 0; i < kObjectsPerMap; ++i) {
        // Indices 4, 9, 14 and so on become texts, 500 of the 2,500 objects of a map; the other
        // 2,000 are icons.
        if (i % 5 == 4) {
            auto text = std::make_unique<TGTextObject>(&objects);
            text->SetCaption(QStringLiteral("Коммутатор этажа %1").arg(i));
            // Objects sit in rows of 60, 40 px apart across and 30 px down: object 125 goes to
            // (200, 60), and the last, 2,499, to row 41.
            text->SetPosition(QPoint(40 * (i % 60), 30 * (i / 60)));
            objects.Add(std::move(text));
            continue;
        }
        auto icon = std::make_unique<TGIconObject>(&objects);
        icon->SetCaption(QStringLiteral("host-%1-%2").arg(index).arg(i));
        icon->SetDescription(QStringLiteral("Кабинет %1, рабочее место").arg(i % 300));
        // Object 250 uses picture 50, so icons cycle through all 200 pictures.
        icon->SetImageIndex(i % kPictures);
        icon->SetPosition(QPoint(40 * (i % 60), 30 * (i / 60)));
        objects.Add(std::move(icon));
    }
}

inline void FillTemplates(TGObjectList &templates)
{
    for (int i = 0; i < kTemplates; ++i) {
        auto icon = std::make_unique<TGIconObject>(&templates);
        icon->SetCaption(QStringLiteral("Шаблон %1").arg(i));
        icon->SetImageIndex(i % kPictures);
        templates.Add(std::move(icon));
    }
}

// The project in memory, written to FilePath() on first use.
inline TProject &Project()
{
    // The lambda runs once per process, and the pointer is never deleted, so the project outlives
    // every benchmark that uses it.
    static TProject *project = [] {
        auto *p = new TProject();
        p->SetMapFactory(TProjectMapData::Create);
        TGPictureList &store = p->Pictures();
        store.Clear();
        // The fixed seed gives the same picture bytes on every run.
        QRandomGenerator rng(42);
        for (int i = 0; i < kPictures; ++i) {
            QByteArray bytes(kPictureBytes, Qt::Uninitialized);
            // 150 KiB divides by 4, so 38,400 words fill all 153,600 bytes and leave none
            // uninitialized.
            rng.fillRange(reinterpret_cast<quint32 *>(bytes.data()), kPictureBytes / 4);
            store.AddOriginalStream(bytes);
        }
        FillTemplates(p->Shablon());
        for (int m = 0; m < kMaps; ++m) {
            auto map = std::make_unique<TProjectMapData>();
            FillMap(*map, m);
            map->RenderThumbnail(store);
            p->AddMap(std::move(map));
        }
        p->SetBackUpOnSave(false);
        TProjectFile::WriteReplacing(FilePath(), TProjectFile::Build(*p));
        return p;
    }();
    return *project;
}

} // namespace largeproject
