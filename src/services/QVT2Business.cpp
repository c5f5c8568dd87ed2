#include "QVT2Business.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/Logger.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Grupo.h"
#include "model/Interpretacao.h"
#include "model/ModelExceptions.h"
#include "model/TabelaTetrons.h"
#include "model/Teste.h"
#include "model/Tetron.h"
#include "persistence/CodigosArmazenados.h"
#include "persistence/ConfiguracaoBanco.h"
#include "persistence/DAOFacade.h"
#include "persistence/DAOQuery.h"
#include "persistence/DBError.h"
#include "persistence/ImagensNoServidor.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// What one save or delete of a tree changed in memory and on disk, so that
// a rollback can put the tree back and a commit can finish the work that
// must not happen before it.
struct RTransacao
{
    // Undo steps, run from the last to the first.
    std::vector<std::function<void()>> Desfazer;
    // Deleted lists whose rows are gone; emptied after the commit.
    std::vector<TMyList *> ListasDeExcluidos;
    // Image files of deleted sheets; removed after the commit.
    QStringList Arquivos;
};

RTransacao *gTransacao = nullptr;

std::unique_ptr<TTabelasTetrons> &TabelasTetrons()
{
    static std::unique_ptr<TTabelasTetrons> tabelas;
    return tabelas;
}

QString MensagemBancoOcupado()
{
    return QStringLiteral("Não foi possível salvar: o banco de dados está sendo usado por outra operação (por exemplo, uma "
                          "cópia de segurança). Nada do que foi digitado se perdeu; tente salvar novamente em alguns instantes.");
}

QString MensagemFalhaExclusao(const QString &caminho)
{
    return QStringLiteral("Falha ao excluir o arquivo [%1]. Verifique a permissão de acesso a este arquivo.").arg(caminho);
}

// Saves the object through the mapper, remembering its identifier and flag
// first when the save may change them.
void Salvar(TAbstractTableDAO &dao, TMyObject &objeto)
{
    if (gTransacao != nullptr && (objeto.GetIsNew() || objeto.Dirty)) {
        const int32_t id = objeto.GetID();
        const bool dirty = objeto.Dirty;
        gTransacao->Desfazer.push_back([&objeto, id, dirty] {
            objeto.SetID(id);
            objeto.Dirty = dirty;
        });
    }
    dao.Save(objeto);
}

// The deleted list's rows are gone; its entries are forgotten when that is final.
void EsvaziarExcluidos(TMyList &lista)
{
    if (gTransacao != nullptr)
        gTransacao->ListasDeExcluidos.push_back(&lista);
    else
        lista.ClearDeletedList();
}

// Applies the delete of one item to every member and every deleted entry,
// then empties the deleted list. The members stay in the list.
template <typename T>
void ExcluirTodos(TMyList &lista, void (*excluir)(T &))
{
    for (int i = 0; i < lista.GetCount(); ++i)
        excluir(static_cast<T &>(*lista.GetItems(i)));
    for (int i = 0; i < lista.GetDeletedCount(); ++i)
        excluir(static_cast<T &>(*lista.GetDeletedItems(i)));
    EsvaziarExcluidos(lista);
}

// Saves every member, then deletes the rows of the deleted list.
template <typename T>
void SalvarLista(TMyList &lista, void (*salvar)(T &), void (*excluir)(T &))
{
    for (int i = 0; i < lista.GetCount(); ++i)
        salvar(static_cast<T &>(*lista.GetItems(i)));
    for (int i = 0; i < lista.GetDeletedCount(); ++i)
        excluir(static_cast<T &>(*lista.GetDeletedItems(i)));
    EsvaziarExcluidos(lista);
}

// Runs the steps in one transaction of the main database. On a failure the
// tree is put back, the transaction rolled back and the exception raised
// again; image files are touched only after the commit.
void EmTransacao(const std::function<void(RTransacao &)> &passos)
{
    DORV_ASSERT(gTransacao == nullptr, QStringLiteral("Já existe uma transação em andamento."));
    TDAOConnection &conexao = DAOFacade().GetConnection();
    RTransacao transacao;
    conexao.StartTransaction();
    gTransacao = &transacao;
    try {
        passos(transacao);
        conexao.CommitTransaction();
    } catch (...) {
        gTransacao = nullptr;
        for (auto it = transacao.Desfazer.rbegin(); it != transacao.Desfazer.rend(); ++it)
            (*it)();
        const bool ocupado = conexao.GetBancoOcupado();
        conexao.DesfazerTransacaoAposFalha();
        if (ocupado)
            throw EBancoDeDadosOcupado(MensagemBancoOcupado());
        throw;
    }
    gTransacao = nullptr;

    // Children's lists were registered before their parents': emptying in
    // this order never touches an entry already destroyed.
    for (TMyList *lista : transacao.ListasDeExcluidos)
        lista->ClearDeletedList();
    for (const QString &arquivo : std::as_const(transacao.Arquivos)) {
        // The rows are gone for good; a file left behind is only an orphan.
        if (!QFile::remove(arquivo) && QFileInfo::exists(arquivo))
            TLogger::GetInstance().Warn(MensagemFalhaExclusao(arquivo));
    }
}

// On a server each examinee has a version that every save that writes moves
// on by one, last in the save's transaction. It must still be the version
// the tree was read with; a row another computer's save has moved stays
// locked until that save ends, so the second of two saves sees the first's
// version and is refused, its rows rolled back.
void AvancarVersao(TCandidato &candidato, RTransacao &transacao)
{
    TDAOConnection &conexao = DAOFacade().GetConnection();
    if (!conexao.EhServidor())
        return;
    const int64_t lida = candidato.GetVersaoNoServidor();
    TDAOQuery avancar(conexao);
    avancar.SetSQL(QStringLiteral("UPDATE VersaoCandidato SET Versao = Versao + 1 WHERE Candidato_ID = :ID AND Versao = :Lida;"));
    avancar.SetInteger(QStringLiteral("ID"), candidato.GetID());
    avancar.SetInteger(QStringLiteral("Lida"), lida);
    int linhas = avancar.ExecSQL();
    if (linhas == 0 && lida == 0) {
        // Its first version: a new examinee, or one sent from a file. Of two
        // computers inserting it, the second waits and inserts nothing.
        avancar.SetSQL(QStringLiteral("INSERT INTO VersaoCandidato (Candidato_ID, Versao) VALUES (:ID, 1) ON CONFLICT DO NOTHING;"));
        avancar.SetInteger(QStringLiteral("ID"), candidato.GetID());
        linhas = avancar.ExecSQL();
    }
    if (linhas != 1)
        throw ECandidatoAlteradoPorOutro(
            QStringLiteral("O avaliando [%1] foi alterado em outro computador depois de aberto aqui. Nada foi gravado e o que foi "
                           "digitado continua na tela: anote as alterações, feche e abra o avaliando novamente para ver a versão "
                           "gravada e salvá-las sobre ela.")
                .arg(candidato.GetNome()));
    transacao.Desfazer.push_back([&candidato, lida] { candidato.SetVersaoNoServidor(lida); });
    candidato.SetVersaoNoServidor(lida + 1);
}

// On a server a sheet's image goes with its row: the copy the capture step
// wrote into this computer's folder is sent when the server has none or
// another, in the save's transaction.
void EnviarImagem(const TFolhaDeTeste &folha)
{
    TDAOConnection &conexao = DAOFacade().GetConnection();
    if (!conexao.EhServidor() || folha.GetNomeArquivo().isEmpty())
        return;
    const QString caminho = folha.GetNomeArquivoCompleto();
    if (!QFileInfo(caminho).isFile())
        return;
    const QByteArray dados = ImagensNoServidor::LerArquivo(caminho);
    if (dados.isNull())
        throw EAppBusinessException(QStringLiteral("Não foi possível ler a imagem [%1] para enviá-la ao %2.")
                                        .arg(caminho, conexao.Descricao()));
    if (ImagensNoServidor::ResumoDaFolha(conexao, folha.GetID()) != ImagensNoServidor::Resumo(dados))
        ImagensNoServidor::Gravar(conexao, folha.GetID(), dados);
}

// The images of an assessment read from a server: this computer's copy is
// used when it is the server's, else the server's is fetched and written in
// its place. A copy that cannot be written leaves the sheet's file missing,
// as the screens already report.
void AtualizarCacheDasImagens(TAvaliacao &avaliacao)
{
    TDAOConnection &conexao = DAOFacade().GetConnection();
    if (!conexao.EhServidor())
        return;
    const QHash<int32_t, QString> resumos = ImagensNoServidor::Resumos(conexao, avaliacao.GetID());
    TFolhasDeTeste &folhas = avaliacao.GetFolhasDeTeste();
    for (int i = 0; i < folhas.GetCount(); ++i) {
        const TFolhaDeTeste &folha = *folhas.GetItems(i);
        const auto resumo = resumos.constFind(folha.GetID());
        if (resumo == resumos.cend() || folha.GetNomeArquivo().isEmpty())
            continue;
        const QString caminho = folha.GetNomeArquivoCompleto();
        const QByteArray local = ImagensNoServidor::LerArquivo(caminho);
        if (!local.isNull() && ImagensNoServidor::Resumo(local) == *resumo)
            continue;
        const QString erro = ImagensNoServidor::GravarNoCache(caminho, ImagensNoServidor::Ler(conexao, folha.GetID()));
        if (!erro.isEmpty())
            TLogger::GetInstance().Warn(erro);
    }
}

int64_t LerVersao(int32_t id)
{
    TDAOConnection &conexao = DAOFacade().GetConnection();
    if (!conexao.EhServidor())
        return 0;
    TDAOQuery versao(conexao);
    versao.SetSQL(QStringLiteral("SELECT Versao FROM VersaoCandidato WHERE Candidato_ID = :ID;"));
    versao.SetInteger(QStringLiteral("ID"), id);
    versao.Open();
    const int64_t valor = versao.Eof() ? 0 : versao.FieldAsInteger(QStringLiteral("Versao"));
    versao.Close();
    return valor;
}

} // namespace

std::unique_ptr<TCandidato> TQVT2Business::CreateCandidato()
{
    auto candidato = std::make_unique<TCandidato>();
    TAvaliacao::Create(*candidato);
    return candidato;
}

TFolhaDeTeste *TQVT2Business::CreateFolhaDeTeste(TCandidato &candidato)
{
    TAvaliacao *avaliacao = candidato.GetAvaliacao();
    DORV_ASSERT(avaliacao != nullptr, QStringLiteral("O candidato não possui avaliação."));
    TFolhaDeTeste *folha = TFolhaDeTeste::Create(avaliacao->GetFolhasDeTeste());
    folha->OnDelete = AfterFolhaDeTesteDelete;
    return folha;
}

void TQVT2Business::DefinirNomeDoArquivo(TFolhaDeTeste &folha, int32_t numero)
{
    folha.SetNomeArquivo(QStringLiteral("%1%2[%3].jpg").arg(numero).arg(TipoFolhaToStr(folha.GetTipoFolha())).arg(folha.GetNumeroFolha()));
}

std::unique_ptr<TCandidato> TQVT2Business::LoadCandidato(int32_t id)
{
    TDAOFacade &facade = DAOFacade();
    std::unique_ptr<TCandidato> candidato = CreateCandidato();
    // An empty tree would be taken for a new examinee, and saving it would
    // insert a copy.
    // Read before the rows: a save in between makes this tree's version
    // the older one, and saving it is refused rather than overwriting.
    const int64_t versao = LerVersao(id);
    if (!facade.GetCandidatoDAO().FindByPK(id, *candidato))
        throw ECandidatoNaoEncontrado(QStringLiteral("Candidato [%1] não encontrado.").arg(id));
    candidato->SetVersaoNoServidor(versao);
    TAvaliacao &avaliacao = *candidato->GetAvaliacao();
    facade.FindAvaliacaoByCandidatoID(avaliacao);
    facade.FindFolhasByAvaliacaoID(avaliacao);
    TFolhasDeTeste &folhas = avaliacao.GetFolhasDeTeste();
    AtualizarCacheDasImagens(avaliacao);
    for (int i = 0; i < folhas.GetCount(); ++i) {
        TFolhaDeTeste *folha = folhas.GetItems(i);
        folha->OnDelete = AfterFolhaDeTesteDelete;
        facade.FindTestesByFolhaID(*folha);
        for (int j = 0; j < folha->GetTestes().GetCount(); ++j)
            LoadTeste(*folha->GetTestes().GetItems(j));
    }
    facade.FindInterpretacoesByAvaliacaoID(avaliacao);
    return candidato;
}

void TQVT2Business::LoadTeste(TTeste &teste)
{
    TDAOFacade &facade = DAOFacade();
    teste.GetElementos().Empty();
    teste.GetElementosTemporarios().Empty();
    facade.FindElementosGraficosByTesteID(teste);
    TElementosTeste &elementos = teste.GetElementos();
    for (int i = 0; i < elementos.GetCount(); ++i) {
        if (auto *poliLinha = dynamic_cast<TPoliLinha *>(elementos.GetItems(i))) {
            facade.FindPontosByPoliLinhaID(*poliLinha);
            // Its vertices arriving mark it changed; as read, it is not.
            poliLinha->Dirty = false;
        }
    }
}

void TQVT2Business::SaveCandidato(TCandidato &candidato)
{
    TLogger::GetInstance().Info(QStringLiteral("Salvando o Candidato..."));
    const bool completa = AvaliacaoEstaCompleta(candidato);
    TDAOFacade &facade = DAOFacade();
    EmTransacao([&](RTransacao &transacao) {
        TAvaliacao *avaliacao = candidato.GetAvaliacao();
        if (avaliacao != nullptr) {
            const TStatusAvaliacao status = avaliacao->GetStatus();
            const bool dirty = avaliacao->Dirty;
            transacao.Desfazer.push_back([avaliacao, status, dirty] {
                avaliacao->SetStatus(status);
                avaliacao->Dirty = dirty;
            });
            avaliacao->SetStatus(completa ? TStatusAvaliacao::Completa : TStatusAvaliacao::Incompleta);
        }
        const uint64_t comandos = TAbstractDAO::GetQtdComandosExecutados();
        Salvar(facade.GetCandidatoDAO(), candidato);
        if (avaliacao != nullptr) {
            Salvar(facade.GetAvaliacaoDAO(), *avaliacao);
            SaveFolhasDeTeste(avaliacao->GetFolhasDeTeste());
            SaveInterpretacoes(avaliacao->GetInterpretacoes());
        }
        // A tree saved unchanged writes nothing and moves no version on.
        if (TAbstractDAO::GetQtdComandosExecutados() != comandos)
            AvancarVersao(candidato, transacao);
    });
    TLogger::GetInstance().Info(QStringLiteral("Candidato salvo."));
}

void TQVT2Business::DeleteCandidato(TCandidato &candidato)
{
    TDAOFacade &facade = DAOFacade();
    EmTransacao([&](RTransacao &transacao) {
        // Nor is an examinee deleted that another computer has just changed.
        if (!candidato.GetIsNew())
            AvancarVersao(candidato, transacao);
        TAvaliacao *avaliacao = candidato.GetAvaliacao();
        if (avaliacao != nullptr) {
            DeleteTodasAsFolhasDeTeste(avaliacao->GetFolhasDeTeste());
            DeleteTodasAsInterpretacoes(avaliacao->GetInterpretacoes());
            facade.GetAvaliacaoDAO().Delete(*avaliacao);
        }
        facade.GetCandidatoDAO().Delete(candidato);
    });
}

void TQVT2Business::ValidarCandidato(TCandidato &candidato)
{
    candidato.Validate();
}

void TQVT2Business::VerificaSeNumeroFolhaExiste(int32_t numero)
{
    if (numero != 0 && DAOFacade().FindAvaliacoesByNumeroFolha(numero) > 0)
        throw EAppBusinessException(
            QStringLiteral("O Numero da Folha [%1] já foi utilizado em outro teste. Favor trocar o número da folha").arg(numero));
}

bool TQVT2Business::AvaliacaoEstaCompleta(TCandidato &candidato)
{
    QStringList mensagens;
    if (!candidato.ValidateMessages(mensagens))
        return false;
    const TAvaliacao *avaliacao = candidato.GetAvaliacao();
    if (avaliacao == nullptr)
        return false;
    const TFolhasDeTeste &folhas = avaliacao->GetFolhasDeTeste();
    for (const RItemFolhaDisponivel &item : folhas.ListaFolhasDisponiveis()) {
        if (item.Disponivel)
            return false;
    }
    for (int i = 0; i < folhas.GetCount(); ++i) {
        for (TMao mao : {TMao::Esquerda, TMao::Direita}) {
            for (const RItemTesteDisponivel &item : folhas.GetItems(i)->ListaTestesDisponiveis(mao)) {
                if (item.Disponivel)
                    return false;
            }
        }
    }
    return true;
}

void TQVT2Business::GetAllCandidatos(TCandidatos &lista, int orderBy, int avaliacaoFilter)
{
    DAOFacade().FindCandidatosAll(lista, orderBy, avaliacaoFilter);
}

void TQVT2Business::GetCandidatosByNome(TCandidatos &lista, const QString &nome, int orderBy, int avaliacaoFilter)
{
    DAOFacade().FindCandidatosByNome(lista, nome, orderBy, avaliacaoFilter);
}

void TQVT2Business::GetCandidatosByGroup(TCandidatos &lista, int32_t grupoID, int orderBy, int avaliacaoFilter)
{
    DAOFacade().FindCandidatosByGroup(lista, grupoID, orderBy, avaliacaoFilter);
}

void TQVT2Business::GetCandidatosByDataAplicacao(TCandidatos &lista, const QDateTime &data, int orderBy, int avaliacaoFilter)
{
    DAOFacade().FindCandidatosByDataAplicacao(lista, data, orderBy, avaliacaoFilter);
}

void TQVT2Business::GetCandidatosByNumeroFolha(TCandidatos &lista, int32_t numeroFolha, int orderBy, int avaliacaoFilter)
{
    DAOFacade().FindCandidatosByNumeroFolha(lista, numeroFolha, orderBy, avaliacaoFilter);
}

void TQVT2Business::GetAllGrupos(TGrupos &lista)
{
    DAOFacade().FindGruposAll(lista);
}

void TQVT2Business::SaveGrupo(TGrupo &grupo)
{
    DAOFacade().GetGrupoDAO().Save(grupo);
}

void TQVT2Business::EditGrupo(TGrupo &grupo)
{
    DAOFacade().GetGrupoDAO().Update(grupo);
}

void TQVT2Business::DeleteGrupo(TGrupo &grupo)
{
    DAOFacade().GetGrupoDAO().Delete(grupo);
}

void TQVT2Business::CloseDatabase()
{
    // Nothing to close when nothing was opened: a restore must not need the
    // current database to open (it may be the damaged file being replaced).
    if (DAOFacadeCriado())
        DAOFacade().CloseDatabase();
    else
        getConfiguracao(); // a missing or bad Dorv.ini is still the first thing said

}

void TQVT2Business::OpenDatabase()
{
    // A server's database no one here had opened (dorv-cli's restore) is
    // left alone: opening it would create the schema in a database a
    // refused restore must leave empty.
    if (!DAOFacadeCriado() && TConfiguracaoBanco::Ler(GetIniFileName()).EhServidor())
        return;
    DAOFacade().OpenDatabase();
}

TTabelasTetrons &TQVT2Business::GetAllTabelasTetrons()
{
    std::unique_ptr<TTabelasTetrons> &tabelas = TabelasTetrons();
    if (!tabelas) {
        auto novas = std::make_unique<TTabelasTetrons>();
        DAOFacade().FindTabelasTetronsAll(*novas);
        tabelas = std::move(novas);
    }
    return *tabelas;
}

void TQVT2Business::FreeTabelasTetrons()
{
    TabelasTetrons().reset();
}

int32_t TQVT2Business::GetTetron(const QString &tabela, TMao mao, TVariavelTetron variavel, TTiposDeTeste tipoTeste,
                                 TSubTiposDeTeste subTipoTeste, int32_t medida)
{
    TTetron tetron;
    tetron.SetTabela(tabela.left(TTetron::TAMANHO_TABELA));
    tetron.SetMao(mao);
    tetron.SetTipoTeste(tipoTeste);
    // Only these kinds have tables per sub-type.
    const bool porSubTipo = tipoTeste == TTiposDeTeste::Paralelas || tipoTeste == TTiposDeTeste::ZigueZague
        || tipoTeste == TTiposDeTeste::Cadeias;
    tetron.SetSubTipoTeste(porSubTipo ? subTipoTeste : TSubTiposDeTeste::Nenhum);
    tetron.SetVariavel(variavel);
    tetron.SetMedida(medida);

    int32_t valor = 0;
    try {
        if (!DAOFacade().FindTetron(tetron))
            throw ETetronNaoEncontrado(QStringLiteral("Nenhum Tetron foi encontrado na tabela de tetrons."));
        valor = tetron.GetValorTetron();
    } catch (const ETetronNaoEncontrado &) {
        TLogger::GetInstance().Error(QStringLiteral("Tetron não encontrado na tabela de tetrons. Tabela [%1], Mão [%2], Variável [%3], "
                                                    "TipoDeTeste [%4], SubTipoDeTeste [%5], Medida [%6].")
                                         .arg(tabela, MaoToStr(mao), VariavelTetronToStr(variavel), TiposDeTesteToStr(tipoTeste),
                                              SubTiposDeTesteToStr(tetron.GetSubTipoTeste()), QString::number(medida)));
        throw;
    }
    return std::clamp(valor, -12, 12);
}

void TQVT2Business::AfterFolhaDeTesteDelete(TAbstractObject *sender)
{
    auto *folha = dynamic_cast<TFolhaDeTeste *>(sender);
    DORV_ASSERT(folha != nullptr, QStringLiteral("A notificação de exclusão não veio de uma folha de teste."));
    const QString caminho = folha->GetNomeArquivoCompleto();
    const QFileInfo info(caminho);
    if (!info.exists() && !info.isSymLink())
        return;
    if (gTransacao == nullptr) {
        if (!QFile::remove(caminho))
            throw EAppBusinessException(MensagemFalhaExclusao(caminho));
        return;
    }
    // Inside a transaction the file stays until the commit, so a rollback
    // finds every image in place. What would stop its removal is checked now,
    // so that such a failure still rolls the transaction back.
    if (info.isDir() || !QFileInfo(info.absolutePath()).isWritable())
        throw EAppBusinessException(MensagemFalhaExclusao(caminho));
    gTransacao->Arquivos << caminho;
}

// ---------------------------------------------------------------- tree walk

void TQVT2Business::SaveFolhasDeTeste(TFolhasDeTeste &folhas)
{
    SalvarLista<TFolhaDeTeste>(folhas, SaveFolhaDeTeste, DeleteFolhaDeTeste);
}

void TQVT2Business::SaveFolhaDeTeste(TFolhaDeTeste &folha)
{
    // The capture step writes a new sheet's image when its row is inserted.
    // An image that did not exist before belongs to this save: a rollback
    // removes it, so that a retry finds the name free.
    if (gTransacao != nullptr && folha.GetIsNew() && !folha.GetNomeArquivo().isEmpty()) {
        const QString caminho = folha.GetNomeArquivoCompleto();
        const QFileInfo info(caminho);
        if (!info.exists() && !info.isSymLink()) {
            gTransacao->Desfazer.push_back([caminho] {
                if (QFileInfo(caminho).isFile() && !QFile::remove(caminho))
                    TLogger::GetInstance().Warn(MensagemFalhaExclusao(caminho));
            });
        }
    }
    Salvar(DAOFacade().GetFolhaDeTesteDAO(), folha);
    EnviarImagem(folha);
    SaveTestes(folha.GetTestes());
}

void TQVT2Business::DeleteFolhaDeTeste(TFolhaDeTeste &folha)
{
    DeleteTodosOsTestes(folha.GetTestes());
    DAOFacade().GetFolhaDeTesteDAO().Delete(folha);
}

void TQVT2Business::DeleteTodasAsFolhasDeTeste(TFolhasDeTeste &folhas)
{
    ExcluirTodos<TFolhaDeTeste>(folhas, DeleteFolhaDeTeste);
}

void TQVT2Business::SaveTestes(TTestes &testes)
{
    SalvarLista<TTeste>(testes, SaveTeste, DeleteTeste);
}

void TQVT2Business::SaveTeste(TTeste &teste)
{
    Salvar(DAOFacade().GetTesteDAO(), teste);
    SaveElementosGraficos(teste.GetElementos());
}

void TQVT2Business::DeleteTeste(TTeste &teste)
{
    DeleteTodosOsElementosGraficos(teste.GetElementos());
    DAOFacade().GetTesteDAO().Delete(teste);
}

void TQVT2Business::DeleteTodosOsTestes(TTestes &testes)
{
    ExcluirTodos<TTeste>(testes, DeleteTeste);
}

void TQVT2Business::SaveElementosGraficos(TElementosTeste &elementos)
{
    SalvarLista<TElementoGrafico>(elementos, SaveElementoGrafico, DeleteElementoGrafico);
}

void TQVT2Business::SaveElementoGrafico(TElementoGrafico &elemento)
{
    Salvar(DAOFacade().GetElementoGraficoDAO(), elemento);
    if (auto *poliLinha = dynamic_cast<TPoliLinha *>(&elemento))
        SavePoliLinhaPontos(poliLinha->GetPontos());
}

void TQVT2Business::DeleteElementoGrafico(TElementoGrafico &elemento)
{
    if (auto *poliLinha = dynamic_cast<TPoliLinha *>(&elemento))
        DeleteTodosOsPoliLinhaPontos(poliLinha->GetPontos());
    DAOFacade().GetElementoGraficoDAO().Delete(elemento);
}

void TQVT2Business::DeleteTodosOsElementosGraficos(TElementosTeste &elementos)
{
    ExcluirTodos<TElementoGrafico>(elementos, DeleteElementoGrafico);
}

void TQVT2Business::SavePoliLinhaPontos(TListaDePontos &pontos)
{
    SalvarLista<TPonto>(pontos, SavePoliLinhaPonto, DeletePoliLinhaPonto);
}

void TQVT2Business::SavePoliLinhaPonto(TPonto &ponto)
{
    Salvar(DAOFacade().GetPoliLinhaPontoDAO(), ponto);
}

void TQVT2Business::DeletePoliLinhaPonto(TPonto &ponto)
{
    DAOFacade().GetPoliLinhaPontoDAO().Delete(ponto);
}

void TQVT2Business::DeleteTodosOsPoliLinhaPontos(TListaDePontos &pontos)
{
    ExcluirTodos<TPonto>(pontos, DeletePoliLinhaPonto);
}

void TQVT2Business::SaveInterpretacoes(TInterpretacoes &interpretacoes)
{
    // Only typed texts are kept: an emptied stored one joins the deleted list.
    for (int i = interpretacoes.GetCount() - 1; i >= 0; --i) {
        if (interpretacoes.GetItems(i)->GetDescricao().isEmpty())
            interpretacoes.GetItems(i)->Delete();
    }
    SalvarLista<TInterpretacao>(interpretacoes, SaveInterpretacao, DeleteInterpretacao);
}

void TQVT2Business::SaveInterpretacao(TInterpretacao &interpretacao)
{
    Salvar(DAOFacade().GetInterpretacaoDAO(), interpretacao);
}

void TQVT2Business::DeleteInterpretacao(TInterpretacao &interpretacao)
{
    DAOFacade().GetInterpretacaoDAO().Delete(interpretacao);
}

void TQVT2Business::DeleteTodasAsInterpretacoes(TInterpretacoes &interpretacoes)
{
    ExcluirTodos<TInterpretacao>(interpretacoes, DeleteInterpretacao);
}
