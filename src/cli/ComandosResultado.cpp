/*
 * Implements the diagnostico and folha-registro commands. Both read their options from
 * ROpcoesComuns::DoComando, load one examinee by a positive id and build a TDiagnostico for it.
 * Both look up the requested tetron table with AcharTabela; when it is missing they warn on stderr
 * and go on without it. diagnostico prints, for each chosen analysis type, the result rows and the
 * tetrons not found, as text or JSON. folha-registro prepares the diagnosis fully and has
 * TFolhaRegistro write it to a PDF file.
 */
#include "ComandosResultado.h"

#include "Terminal.h"

#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/TabelaTetrons.h"
#include "results/Diagnostico.h"
#include "results/FolhaRegistro.h"
#include "services/QVT2Business.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {


bool LerIdentificador(const QString &texto, int32_t &id)
{
    bool ok = false;
    // Fails for non-numeric text and for zero or negative ids, so "0" and "-3" both give false. id
    // is assigned even when the result is false.
    id = texto.toInt(&ok);
    return ok && id > 0;
}

// The table of the code in the tetron database, or nullptr.
const TTabelaTetrons *AcharTabela(TDiagnostico &diagnostico, const QString &codigo)
{
    const TTabelasTetrons &tabelas = diagnostico.GetTabelasTetrons();
    // A linear search by exact code. The returned pointer belongs to diagnostico and is valid only
    // while diagnostico lives.
    for (int i = 0; i < tabelas.GetCount(); ++i)
        if (tabelas.GetItems(i)->GetTabela() == codigo)
            return tabelas.GetItems(i);
    return nullptr;
}

// The result goes on without rows, as the screens show it; the user is told why.
void AvisarTabelaInexistente(const QString &codigo)
{
    // In this file an empty code can come only from folha-registro, where --tabela falls back to
    // the assessment's table id. The parser refuses an empty --tabela for diagnostico.
    if (codigo.isEmpty())
        EscreverLinha(stderr, QStringLiteral("Aviso: nenhuma tabela de tetrons foi escolhida; o resultado não tem linhas."));
    else
        EscreverLinha(stderr, QStringLiteral("Aviso: a tabela de tetrons [%1] não existe no banco de tetrons.").arg(codigo));
}

// The diagnosis prepared as the result screen prepares it.
void PrepararDiagnostico(TDiagnostico &diagnostico, TCandidato &candidato)
{
    // Used only by folha-registro. ExecutarDiagnostico builds just the variable list, without the
    // header or the dominant hand.
    diagnostico.MaoDominante = candidato.GetMaoDominante();
    TImagemDiagnostico cabecalho;
    cabecalho.Imagem = QImage(730, TDiagnostico::ALTURA_CABECALHO, QImage::Format_RGB32);
    diagnostico.montarCabecalho(cabecalho);
    diagnostico.montarListaDeVariaveis(candidato);
}

} // namespace

int ExecutarDiagnostico(const QStringList &, const ROpcoesComuns &opcoes)
{
    int32_t id = 0;
    if (!LerIdentificador(opcoes.DoComando.value(QStringLiteral("--candidato")), id))
        return ErroDeUso(QStringLiteral("o identificador do candidato deve ser um número maior que zero."));
    const QString tabela = opcoes.DoComando.value(QStringLiteral("--tabela"));
    // Without --tipo, every analysis type from 1 to 6 is shown, in order.
    QList<int> tipos{1, 2, 3, 4, 5, 6};
    if (opcoes.DoComando.contains(QStringLiteral("--tipo"))) {
        bool ok = false;
        const int tipo = opcoes.DoComando.value(QStringLiteral("--tipo")).toInt(&ok);
        // A value that toInt rejects, or one outside 1 to QTD_TIPOS_DE_ANALISE, is a usage error.
        if (!ok || tipo < 1 || tipo > QTD_TIPOS_DE_ANALISE)
            return ErroDeUso(QStringLiteral("o tipo de análise deve ser de 1 a 6."));
        tipos = {tipo};
    }
    const QString formato = opcoes.DoComando.value(QStringLiteral("--formato"), QStringLiteral("texto"));
    if (formato != QLatin1String("texto") && formato != QLatin1String("json"))
        return ErroDeUso(QStringLiteral("o formato deve ser json ou texto."));

    const std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
    TDiagnostico diagnostico;
    // Only the variable list is built here. The table is looked up just to warn, and the run goes
    // on either way.
    diagnostico.montarListaDeVariaveis(*candidato);
    if (!AcharTabela(diagnostico, tabela))
        AvisarTabelaInexistente(tabela);

    QJsonArray analises;
    QStringList texto;
    // The text and JSON forms are both built as the loop runs, and the chosen format decides which
    // one is printed.
    texto << QStringLiteral("Candidato %1: %2").arg(id).arg(candidato->GetNome())
          << QStringLiteral("Mão dominante: %1").arg(NomeMao(candidato->GetMaoDominante()))
          << QStringLiteral("Tabela: %1").arg(tabela);
    for (int tipo : tipos) {
        // Each type is selected before its rows are read through GetQtdLinhas and buscarDado.
        diagnostico.definirTipoDeAnalise(tipo, tabela);
        QJsonArray linhas;
        texto << QString() << QStringLiteral("%1 - %2").arg(tipo).arg(NomeTipoDeAnalise(tipo));
        for (int l = 0; l < diagnostico.GetQtdLinhas(); ++l) {
            QStringList itens;
            // Each row holds the columns from ITEM_VARIAVEL through ITEM_TETRON_DIREITA inclusive.
            // They are joined by tabs in the text form and kept as a string array in JSON.
            for (int i = ITEM_VARIAVEL; i <= ITEM_TETRON_DIREITA; ++i)
                itens << diagnostico.buscarDado(l, i);
            linhas.append(QJsonArray::fromStringList(itens));
            texto << itens.join(QLatin1Char('\t'));
        }
        if (diagnostico.GetQtdLinhas() == 0)
            texto << QStringLiteral("(nenhuma linha)");
        const QString faltam = diagnostico.GetTetronsNaoEncontrados();
        texto << QStringLiteral("Tetrons não encontrados: %1").arg(faltam.isEmpty() ? QStringLiteral("(nenhum)") : faltam);
        analises.append(QJsonObject{{QStringLiteral("tipo"), tipo},
                                    {QStringLiteral("nome"), NomeTipoDeAnalise(tipo)},
                                    {QStringLiteral("linhas"), linhas},
                                    {QStringLiteral("tetronsNaoEncontrados"), faltam}});
    }

    if (formato == QLatin1String("json")) {
        const QJsonObject raiz{{QStringLiteral("candidato"), id},
                               {QStringLiteral("nome"), candidato->GetNome()},
                               {QStringLiteral("maoDominante"), NomeMao(candidato->GetMaoDominante())},
                               {QStringLiteral("tabela"), tabela},
                               {QStringLiteral("analises"), analises}};
        // trimmed drops the newline that toJson leaves at the end.
        EscreverLinha(stdout, QString::fromUtf8(QJsonDocument(raiz).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        EscreverLinha(stdout, texto.join(QLatin1Char('\n')));
    }
    return kSaidaSucesso;
}

int ExecutarFolhaRegistro(const QStringList &, const ROpcoesComuns &opcoes)
{
    int32_t id = 0;
    if (!LerIdentificador(opcoes.DoComando.value(QStringLiteral("--candidato")), id))
        return ErroDeUso(QStringLiteral("o identificador do candidato deve ser um número maior que zero."));
    // Resolved against the current directory, so the final message names the full path.
    const QString saida = QFileInfo(opcoes.DoComando.value(QStringLiteral("--saida"))).absoluteFilePath();

    const std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
    TDiagnostico diagnostico;
    PrepararDiagnostico(diagnostico, *candidato);

    // As the result screen prints: the table's code and description, both
    // empty when the table is not in the tetron database.
    const QString pedida = opcoes.DoComando.value(QStringLiteral("--tabela"),
                                                  candidato->GetAvaliacao()->GetTabelaTetronID());
    QString codigo;
    QString descricao;
    if (const TTabelaTetrons *tabela = AcharTabela(diagnostico, pedida)) {
        codigo = tabela->GetTabela();
        descricao = tabela->GetDescricao();
    } else {
        AvisarTabelaInexistente(pedida);
    }

    auto pdf = std::make_unique<TImpressaoPdf>(saida);
    // The reference is taken before pdf is handed to folha, so the printer's error message can
    // still be read after a failure.
    TImpressaoPdf &impressao = *pdf;
    TFolhaRegistro folha(std::move(pdf));
    // On false, the printer's message is shown and the status is 1.
    if (!folha.visualizarFolha(*candidato, diagnostico, codigo, LogoProduto(), LogoFabricante(), descricao)) {
        EscreverLinha(stderr, QStringLiteral("Erro: ") + impressao.GetMensagemErro());
        return kSaidaFalha;
    }
    EscreverLinha(stdout, QStringLiteral("Folha de registro gravada em [%1].").arg(saida));
    return kSaidaSucesso;
}
