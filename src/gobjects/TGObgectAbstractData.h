#pragma once
#include "gobjects/TGClassRegistry.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class TAbstractGObject;

// Non-visual data a map object may carry (a host binding, for one). Its record follows
// the object's record; subclasses append their fields after the base ones.
class TGObgectAbstractData
{
public:
    using TGObjectDataClass = TGClassRegistry<TGObgectAbstractData, TAbstractGObject>::TClass;

    explicit TGObgectAbstractData(TAbstractGObject *AParent = nullptr);
    virtual ~TGObgectAbstractData();
    TGObgectAbstractData(const TGObgectAbstractData &) = delete;
    TGObgectAbstractData &operator=(const TGObgectAbstractData &) = delete;

    static QString StaticClassName() { return QStringLiteral("TGObgectAbstractData"); }
    virtual QString ClassName() const { return StaticClassName(); }

    // The object that carries it; set by that object's SetDataObject.
    TAbstractGObject *Parent() const { return FParent; }
    void SetParent(TAbstractGObject *AParent) { FParent = AParent; }
    QString Name() const { return FName; }

    // --- virtual operations, in the order of the original's slots ---
    virtual void SetName(const QString &Value);
    // Tells the carrying object (DoDataChange).
    virtual void Changed();
    virtual qint64 WriteToStream(QIODevice &Stream);
    virtual qint64 ReadFromStream(QIODevice &Stream);

    // --- class registry ---
    static void RegisterClass(TGObjectDataClass AClass);
    template <class T>
    static void RegisterClass()
    {
        RegisterClass(TGObjectDataClass{
            T::StaticClassName(), [](TAbstractGObject *p) { return std::unique_ptr<TGObgectAbstractData>(new T(p)); }});
    }
    static const TGObjectDataClass *FindClass(const QString &AClassName);
    static QStringList RegisteredClassNames();
    static QByteArray ClassNameOfStream(QIODevice &Stream);
    static std::unique_ptr<TGObgectAbstractData> CreateFromStreeam(QIODevice &Stream, TAbstractGObject *AParent,
                                                                   qint64 &btRd);

protected:
    TAbstractGObject *FParent = nullptr;
    QString FName;
};

// Registers T in the data class registry from a static object in T's source file.
template <class T>
struct TGObjectDataClassRegistrar
{
    TGObjectDataClassRegistrar() { TGObgectAbstractData::RegisterClass<T>(); }
};
