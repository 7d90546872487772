#pragma once
#include "core/EKorvaneError.h"
#include "gobjects/GStreamFrame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QIODevice;

namespace GStreamFrame {

// The registered class a record's class name (its ANSI bytes) names; throws
// "Класс " + name + notRegistered when there is none.
template <class TRegistry>
const auto &RecordClass(QByteArrayView nameBytes, const TRegistry &registry, const QString &notRegistered)
{
    // Lists hold long runs of one class: the class found last is compared first,
    // without converting the name.
    const auto *cls = registry.LastFound();
    if (!cls || !SameClassName(nameBytes, cls->ClassName)) {
        const QString name = ClassNameFromAnsi(nameBytes.toByteArray());
        cls = registry.Find(name);
        if (!cls)
            throw EKorvaneError(QStringLiteral("Класс ") + name + notRegistered);
    }
    return *cls;
}

// Constructs the class a record at the stream position names and reads the whole
// record into it; `btRd` receives the bytes read. Object and data records differ only
// in their mark, their registry and the wording of the unknown-class message
// ("Класс " + name + notRegistered).
template <class TRegistry, class TParent>
auto CreateFromRecord(QIODevice &stream, const QByteArray &mark, const QString &ownerClass,
                      const TRegistry &registry, TParent *parent, const QString &notRegistered, qint64 &btRd)
{
    QByteArray copy;
    const QByteArrayView nameBytes = PeekClassName(stream, mark, ownerClass, copy);
    auto obj = RecordClass(nameBytes, registry, notRegistered).Create(parent);
    btRd = obj->ReadFromStream(stream);
    return obj;
}

} // namespace GStreamFrame
