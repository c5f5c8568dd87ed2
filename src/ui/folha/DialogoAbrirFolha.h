#pragma once

#include <QFileDialog>

// The open dialog of a sheet image.
//
// Always Qt's own dialog, so that it looks and speaks the same on every
// desktop: its captions come from Qt's pt_BR translation (installed by
// TDorvApplication). Two things that translation cannot give are given here:
// the type of a folder (missing from Qt's catalogue) and the dates and sizes,
// which Qt formats with the system's locale (English on a C or en_US
// system); they are shown the Brazilian way.
//
// It opens in the folder a sheet was last opened from in this session, else
// the user's pictures folder, else the documents folder, else home; never in
// the program's working folder.
class TDialogoAbrirFolha : public QFileDialog
{
    Q_OBJECT
public:
    explicit TDialogoAbrirFolha(QWidget *parent = nullptr);

    // Shows the dialog; the chosen file, or empty when cancelled.
    QString Escolher();

    // The first existing folder of: the last one used, pictures, documents; else home.
    static QString PastaInicial();
    static QString UltimaPasta();
    // Keeps the folder of the sheet file just opened; an empty name forgets it.
    static void LembrarArquivo(const QString &arquivo);
};
