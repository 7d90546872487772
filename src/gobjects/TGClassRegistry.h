#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// A process-wide table of classes that records name in their streams: the class
// name in a record picks the class to construct. Names are looked up without regard
// to case; registering a name that is already present keeps the first class.
template <class TBase, class TParent>
class TGClassRegistry
{
public:
    struct TClass
    {
        QString ClassName;
        // A plain function (a lambda without captures): lists construct one object
        // per record through it, and a direct call is the cheapest there is.
        std::unique_ptr<TBase> (*Create)(TParent *AParent);
    };

    void Register(TClass cls)
    {
        const QString key = cls.ClassName.toUpper();
        if (!FClasses.contains(key)) {
            FClasses.insert(key, std::move(cls));
            FLastFound = nullptr;
        }
    }
    const TClass *Find(const QString &className) const
    {
        // Lists hold long runs of one class: the last hit answers most lookups.
        if (FLastFound && FLastFound->ClassName == className)
            return FLastFound;
        auto it = FClasses.constFind(className.toUpper());
        if (it == FClasses.constEnd())
            return nullptr;
        FLastFound = &it.value();
        return FLastFound;
    }
    // The class the last successful Find returned (null before any).
    const TClass *LastFound() const { return FLastFound; }
    // Registered names, sorted without regard to case.
    QStringList Names() const
    {
        QStringList names;
        for (const TClass &c : FClasses)
            names << c.ClassName;
        return names;
    }

private:
    QMap<QString, TClass> FClasses;
    mutable const TClass *FLastFound = nullptr;
};
