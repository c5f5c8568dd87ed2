/*
 * Shows Qt's own open-file dialog for a sheet image. An identity proxy over the dialog's file
 * model rewords the size, type and date columns for pt_BR. The starting folder is picked when the
 * dialog is built: the process-wide last folder first, then pictures, documents and home. Escolher
 * runs the dialog modally and, on acceptance, records the chosen file's folder so that the next
 * dialog built opens there.
 */
#include "ui/folha/DialogoAbrirFolha.h"

#include "ui/folha/ImagemFolha.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>

namespace {

// For the session, like the last scanner used.
QString gUltimaPasta;

bool PastaExiste(const QString &pasta)
{
    // The emptiness test comes first because writableLocation yields an empty string when a
    // standard location cannot be determined, and such a candidate must be skipped.
    return !pasta.isEmpty() && QFileInfo(pasta).isDir();
}

// The file model's columns as a Brazilian user reads them. Qt's model
// formats dates and sizes with the system locale and names folders with a
// text its pt_BR catalogue lacks.
class TArquivosEmPortugues : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *arquivos = qobject_cast<QFileSystemModel *>(sourceModel());
        // Only display text is reworded; other roles, and a source that is not a file system
        // model, pass through unchanged.
        if (role != Qt::DisplayRole || arquivos == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex origem = mapToSource(index);
        switch (index.column()) {
        case 1:
            // Column 1 is the size: folders show nothing, and files show their size formatted by
            // the pt_BR locale.
            return arquivos->isDir(origem) ? QString() : FLocal.formattedDataSize(arquivos->size(origem));
        case 2:
            if (arquivos->isDir(origem))
                return QStringLiteral("Pasta");
            // A link whose target is missing is called a shortcut; other files fall through to the
            // source model's own type text.
            if (arquivos->fileInfo(origem).isSymLink() && !arquivos->fileInfo(origem).exists())
                return QStringLiteral("Atalho");
            break;
        case 3: {
            const QDateTime quando = arquivos->lastModified(origem);
            // Column 3 is the modification time in the pt_BR short format; an invalid time shows
            // blank.
            return quando.isValid() ? FLocal.toString(quando, QLocale::ShortFormat) : QString();
        }
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    const QLocale FLocal{QLocale::Portuguese, QLocale::Brazil};
};

} // namespace

TDialogoAbrirFolha::TDialogoAbrirFolha(QWidget *parent)
    : QFileDialog(parent, QStringLiteral("Abrir a Folha"))
{
    setObjectName(QStringLiteral("dlgAbrirFolha"));
    // A desktop's native dialog would speak the desktop's language and take
    // none of the corrections below.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(ImagemFolha::FiltrosAbrir());
    // The proxy only acts in Qt's widget dialog, hence the option set above; the dialog, as its
    // parent, owns it.
    setProxyModel(new TArquivosEmPortugues(this));
    setDirectory(PastaInicial());
}

QString TDialogoAbrirFolha::Escolher()
{
    if (exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty name if nothing is selected, and that empty name also clears the
    // remembered folder.
    const QString arquivo = selectedFiles().value(0);
    LembrarArquivo(arquivo);
    return arquivo;
}

QString TDialogoAbrirFolha::PastaInicial()
{
    for (const QString &pasta : {gUltimaPasta, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (PastaExiste(pasta))
            return pasta;
    }
    return QDir::homePath();
}

QString TDialogoAbrirFolha::UltimaPasta()
{
    return gUltimaPasta;
}

void TDialogoAbrirFolha::LembrarArquivo(const QString &arquivo)
{
    gUltimaPasta = arquivo.isEmpty() ? QString() : QFileInfo(arquivo).absolutePath();
}
