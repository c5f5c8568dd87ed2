#pragma once

#include <QString>

#include <QStringList>

#include <functional>
#include <vector>

// The files a restore swaps, and the journal that makes the swap survive a
// crash. A restore extracts the archive beside the data (BancoNovo,
// ImagensNovo) and checks it wholly; only then it writes the journal and
// swaps by renames: the current data to BancoAnterior/ImagensAnterior (the
// ".tmp" names), the new data to the configured names. Whatever moment the
// restore dies at, the next start finds the journal and finishes the swap
// (or, when it cannot, undoes it), so that the configured names always hold
// the complete previous or the complete restored data.
struct RArquivosRestauracao
{
    QString Banco;
    QString BancoNovo;
    QString BancoAnterior;
    QString Imagens; // without a trailing separator
    QString ImagensNovo;
    QString ImagensAnterior;
    QString Diario;
    // Whether the database file and the image folder existed when the swap began.
    bool BancoExistia = true;
    bool ImagensExistiam = true;

    // The names for the configured database and image folder (absolute, clean).
    static RArquivosRestauracao Para(const QString &banco, const QString &imagens);
};

// What became of one piece of the data a restore replaced.
struct RDadoAnterior
{
    QString Caminho;   // its ".tmp" name, before it was let go
    QString NaLixeira; // where it lies in the desktop's trash; empty when it was deleted
    bool Pasta = false;
};

class TDiarioRestauracao
{
public:
    TDiarioRestauracao() = delete;

    // Writes the journal durably (synced, then renamed into place).
    static void Gravar(const RArquivosRestauracao &arquivos);
    // Reads a journal; false when there is none or it cannot be read.
    static bool Ler(const QString &diario, RArquivosRestauracao *arquivos);

    // Puts the new data under the configured names, removes the previous data
    // (through excluir, which answers where it went in the trash) and then
    // the journal. Safe to run again after a crash at any point. Returns
    // what became of the previous data that was still there. Raises
    // EAppAbstractException when a rename fails. passo is told each point
    // reached: 1 database and 2 images moved aside, 3 database and 4 images
    // in place, 5 previous images and 6 previous database let go.
    static std::vector<RDadoAnterior> ConcluirTroca(const RArquivosRestauracao &arquivos,
                                                    const std::function<QString(const QString &)> &excluir,
                                                    const std::function<void(int)> &passo = {});
    // Puts the previous data back under the configured names, removes the
    // new data and then the journal. Safe to run again.
    static void DesfazerTroca(const RArquivosRestauracao &arquivos);

    // At start (before the main database is opened): finishes or undoes an
    // interrupted restore, removes what a restore killed before its swap
    // left, and gives back previous data left under a ".tmp" name by a
    // restore of an earlier version, logging what it does. Needs the
    // installation to itself: raises EDBError when another process holds it
    // while such work waits. Raises EDBError when the data cannot be put in
    // order, so that no new database is ever created in place of data that
    // waits under another name.
    static void Recuperar(const QString &banco, const QString &imagens);

    // Makes every reading of the configuration run Recuperar before it
    // checks the paths: until an interrupted restore is finished, the image
    // folder may lie under another name. The desktop program and dorv-cli
    // call it first thing.
    static void RecuperarAoLerConfiguracao();

    // How the previous data's fate reads in messages and the log, one
    // sentence per piece.
    static QStringList DescreverAnteriores(const std::vector<RDadoAnterior> &anteriores);
};

// A test hook: when the environment variable DORV_PARAR_RESTAURACAO_NO_PASSO
// holds the step's number, the process kills itself there (SIGKILL), as a
// crash at that moment would.
void PassoDaRestauracao(int passo);
// The same inside the start-up recovery (DORV_PARAR_RECUPERACAO_NO_PASSO):
// 1 once it holds the installation, then, with a journal, 2 database and 3
// images moved aside, 4 database and 5 images in place, 6 previous images
// and 7 previous database let go; without one (a restore killed before its
// swap), 2 extracted images and 3 extracted database removed.
void PassoDaRecuperacao(int passo);

class QFileDevice;

// Flushes an open file's data to the disk.
void SincronizarArquivo(QFileDevice &arquivo);
// Flushes a folder's entries (renames, new files) to the disk.
void SincronizarPasta(const QString &pasta);
