#pragma once

#include "services/Processo.h"

// Puts a backup archive back in place of the current main database and sheet
// images. The current ones are kept under ".tmp" names while the archive is
// extracted, and come back under their own names when anything fails.
class TProcessoRestore : public TAbstractProcessoBackupRestore
{
public:
    using TAbstractProcessoBackupRestore::TAbstractProcessoBackupRestore;

    // Asks which backup to restore. False when the user cancels.
    bool ObterNomeArquivoRestore();
    // Removes a file or a whole folder: to the desktop's trash where there is
    // one, deleted otherwise. Silent; the outcome is not reported.
    void Excluir(const QString &caminho);

protected:
    bool ExecutarAntes() override;
    void ExecutarOperacao() override;
    void ExecutarDepois() override;

private:
    void Extrair(const QString &bancoDeDados, const QString &pastaImagens);
};
