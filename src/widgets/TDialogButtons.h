#pragma once

class QDialog;
class QDialogButtonBox;

// "Ok" and "Отмена" under a dialog, accepting and rejecting it.
QDialogButtonBox *OkCancelButtons(QDialog *Dialog);
