// A second program saving into an installation's database in a loop, as the
// desktop program does while a scheduled backup runs. Each save, in one
// transaction, renames examinee 1 to "Escritor N", rewrites a long text of it
// and adds sheet 1000+N, whose
// image file is written first (as the sheet capture does). One line per
// save on stdout: "ok N", or "falha N <message>".
//
// Usage: dorv-escritor-teste DORV.INI SAVES

#include "../../services/JpegDeTeste.h"
#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() != 3)
        return 2;
    SetIniFileName(argumentos.at(1));
    const int vezes = argumentos.at(2).toInt();
    const QString pasta = getConfiguracao().DirAvaliacao;

    for (int n = 1; n <= vezes; ++n) {
        try {
            auto candidato = TQVT2Business::LoadCandidato(1);
            candidato->SetNome(QStringLiteral("Escritor %1").arg(n));
            // A long text rewritten on every save: each commit changes many
            // pages, as the save of a fully marked assessment does.
            candidato->SetMedicamentosUtilizados(QString(300000 + (n % 7) * 20000, QChar(u'a' + n % 26)));
            // The sheet of three saves ago goes, and its image file with it
            // once the save commits.
            TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
            for (int i = 0; i < folhas.GetCount(); ++i)
                if (folhas.GetItems(i)->GetNumeroFolha() == 1000 + n - 3)
                    folhas.Delete(i);
            TFolhaDeTeste *folha = TQVT2Business::CreateFolhaDeTeste(*candidato);
            folha->SetTipoFolha(TTipoFolha::Lineogramas);
            folha->SetNumeroFolha(1000 + n);
            TQVT2Business::DefinirNomeDoArquivo(*folha, 1);
            QFile imagem(QDir(pasta).filePath(folha->GetNomeArquivo()));
            if (imagem.open(QIODevice::WriteOnly)) {
                imagem.write(JpegDeTeste(static_cast<quint32>(n), 20000 + n));
                imagem.close();
            }
            TQVT2Business::SaveCandidato(*candidato);
            std::printf("ok %d\n", n);
        } catch (const EAppException &e) {
            std::printf("falha %d %s\n", n, e.Message().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    FreeDAOFacade();
    return 0;
}
