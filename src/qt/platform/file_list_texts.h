#pragma once

#include <QIdentityProxyModel>

namespace qtui {

// The file dialogs' list in the program's language: Qt's Chinese catalogue has no text for the
// kinds of file ("Folder", "xls File"), and the dates follow the system's locale, English on many
// counters. The kind and the date are written here as the rest of the program writes them.
class FileListTexts final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace qtui
