/*
 * Builds the menu root and the toolbar root, the toolbar root owned by the menu root so that both
 * trees find commands through the menu root's single command list. Deleting a command removes its
 * items from both trees, and a change notice from either tree reaches the host's one handler.
 * Streams carry the menu record first, so the toolbars are read after the command list their
 * indices point into is in place.
 */
#include "project/TMenuHost.h"

#include "project/TExecList.h"
#include "project/TMenuList.h"

TMenuHost::TMenuHost()
    : FMenuList(std::make_unique<TMenuList>()), FToolBars(std::make_unique<TMenuList>(FMenuList.get()))
{
    Wire();
}

TMenuHost::~TMenuHost()
{
    // Unhooked first: destroying the menu root destroys the commands, and the callback would then
    // reach into trees that are already being torn down.
    ExecList().SetOnDestroyItem(nullptr);
    FToolBars.reset();
}

void TMenuHost::Wire()
{
    // A command that goes takes its menu and toolbar items with it.
    ExecList().SetOnDestroyItem([this](TFileExec *Doomed) {
        FMenuList->DropCommand(Doomed);
        FToolBars->DropCommand(Doomed);
    });
    auto notify = [this](TMenuList *) {
        if (FOnChange)
            FOnChange();
    };
    FMenuList->SetOnChange(notify);
    FToolBars->SetOnChange(notify);
}

TExecList &TMenuHost::ExecList() const { return FMenuList->ExecList(); }

bool TMenuHost::Changed() const { return FMenuList->Changed() || FToolBars->Changed(); }

void TMenuHost::SetChanged(bool Value)
{
    FToolBars->SetChanged(Value);
    FMenuList->SetChanged(Value);
}

void TMenuHost::Clear()
{
    FToolBars->Clear();
    FMenuList->Clear();
    ExecList().Clear();
    FMenuList->SetTitle(QString());
    FMenuList->SetGUID(QString());
    FToolBars->SetTitle(QString());
    FToolBars->SetGUID(QString());
}

void TMenuHost::TakeContent(TMenuHost &Other)
{
    FMenuList->SwapContent(*Other.FMenuList);
    FToolBars->SwapContent(*Other.FToolBars);
    // After the swaps Other holds this host's old trees and commands, and clearing it discards
    // them.
    Other.Clear();
    SetChanged(false);
}

qint64 TMenuHost::WriteToStream(QIODevice &Stream)
{
    const qint64 n = FMenuList->WriteToStream(Stream);
    return n + FToolBars->WriteToStream(Stream);
}

qint64 TMenuHost::ReadFromStream(QIODevice &Stream)
{
    const qint64 n = FMenuList->ReadFromStream(Stream);
    return n + FToolBars->ReadFromStream(Stream);
}
