#pragma once

#include "services/Processo.h"

#include <QStringList>

struct RArquivosRestauracao;
struct TConfiguracaoBanco;

// Puts a backup archive back in place of the current main database and sheet
// images. The archive is extracted beside the data and checked wholly (every
// entry, the free space, the database's integrity and tables) before
// anything of the current data is touched; the swap itself is a handful of
// renames recorded in a journal, which the next start of either program
// finishes should the restore be killed half-way (see DiarioRestauracao).
class TProcessoRestore : public TAbstractProcessoBackupRestore
{
public:
    using TAbstractProcessoBackupRestore::TAbstractProcessoBackupRestore;

    // Asks which backup to restore. False when the user cancels.
    bool ObterNomeArquivoRestore();
    // Removes a file or a whole folder: to the desktop's trash where there is
    // one, deleted otherwise. Returns where it went in the trash (empty when
    // it was deleted); the closing message says so.
    QString Excluir(const QString &caminho);

    // Why a restore cannot have the installation, given the application
    // that holds it.
    static QString MensagemInstalacaoOcupada(const QString &dono);

protected:
    bool ExecutarAntes() override;
    void ExecutarOperacao() override;
    void ExecutarDepois() override;

private:
    // Writes the archive's files beside the data: the database first (it
    // says what else the archive may hold), then the images; names the
    // sheets missing or unreadable.
    void Extrair(const RArquivosRestauracao &arquivos);
    // The restore on a server (see TransferenciaServidor::Enviar).
    void RestaurarNoServidor(const TConfiguracaoBanco &servidor);

    QStringList FImagensAusentes;
    QStringList FImagensDanificadas;
};
