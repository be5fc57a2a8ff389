/*
 * Replaces the display text of the kind and date columns when the source model is a
 * QFileSystemModel; any other role, column or source model passes through to the identity proxy
 * unchanged.
 */
#include "qt/platform/file_list_texts.h"

#include <QDateTime>
#include <QFileSystemModel>

namespace qtui {
namespace {

// The columns of a file dialog's detail view.
constexpr int kKindColumn = 2;
constexpr int kDateColumn = 3;

} // namespace

QVariant FileListTexts::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kKindColumn && index.column() != kDateColumn))
        return QIdentityProxyModel::data(index, role);
    // The proxy index is mapped back first because fileInfo reads the source model's own index.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    if (index.column() == kDateColumn)
        return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (info.isDir()) return QStringLiteral("文件夹");
    const QString suffix = info.suffix();
    // For report.xls this gives XLS 文件; a name without a suffix gets the word alone.
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

} // namespace qtui
