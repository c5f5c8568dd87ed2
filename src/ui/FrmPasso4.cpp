/*
 * Builds the fourth wizard page as a placeholder body. On a print request it assembles the
 * examinee's diagnosis, looks up the tetron table its assessment names, and hands both to a record
 * sheet shown through a print preview.
 */
#include "FrmPasso4.h"

#include "ImpressaoPreview.h"
#include "PaginaEmConstrucao.h"

#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/TabelaTetrons.h"
#include "results/Diagnostico.h"
#include "results/FolhaRegistro.h"

TfrmPasso4::TfrmPasso4(QWidget *parent)
    : TFormWizard(parent)
{
    setObjectName(QStringLiteral("frmPasso4"));
    MontarPaginaEmConstrucao(this, GetCaption());
}

QString TfrmPasso4::GetCaption() const
{
    return QStringLiteral("Resultado da Mensuração");
}

void TfrmPasso4::GetButtonCaption(QString &previous, QString &next) const
{
    previous = QStringLiteral("Análise Quantitativa");
    next = QStringLiteral("Ver o Resultado da Mensuração");
}

void TfrmPasso4::PrintReport()
{
    // Nothing is printed when the wizard holds no examinee.
    if (TCandidato *c = GetCandidato())
        PrintReportCandidato(*c);
}

void TfrmPasso4::PrintReportCandidato(TCandidato &candidato)
{
    TDiagnostico diagnostico;
    diagnostico.MaoDominante = candidato.GetMaoDominante();
    TImagemDiagnostico cabecalho;
    cabecalho.Imagem = QImage(730, TDiagnostico::ALTURA_CABECALHO, QImage::Format_RGB32);
    diagnostico.montarCabecalho(cabecalho);
    diagnostico.montarListaDeVariaveis(candidato);

    QString codigo;
    QString descricao;
    // Without an assessment the wanted table ID is an empty string.
    const QString pedida = candidato.GetAvaliacao() ? candidato.GetAvaliacao()->GetTabelaTetronID() : QString();
    const TTabelasTetrons &tabelas = diagnostico.GetTabelasTetrons();
    // A linear scan over all tables. When several carry the wanted ID, the last match sets both
    // code and description. With no match, both stay empty and are passed on that way.
    for (int i = 0; i < tabelas.GetCount(); ++i) {
        if (tabelas.GetItems(i)->GetTabela() == pedida) {
            codigo = tabelas.GetItems(i)->GetTabela();
            descricao = tabelas.GetItems(i)->GetDescricao();
        }
    }
    // The preview is parented to this page's top-level window.
    TFolhaRegistro folha(std::make_unique<TImpressaoPreview>(window()));
    folha.visualizarFolha(candidato, diagnostico, codigo, LogoProduto(), LogoFabricante(), descricao);
}
