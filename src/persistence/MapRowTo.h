#pragma once

class TAvaliacao;
class TCandidato;
class TDAOQuery;
class TElementoGrafico;
class TFolhaDeTeste;
class TGrupo;
class TInterpretacao;
class TPonto;
class TTabelaTetrons;
class TTeste;
class TTetron;

// Row mappers: one result row into the attributes of one model object, each
// through the model's setter (so the object ends dirty; the caller cleans
// it). Columns are found by name. They hold no state; the facade owns one of
// each and lends it to the mappers and finders.

class TMapRowToGrupo
{
public:
    // ID, NomeGrupo and GrupoPai (a root without parent reads as 0).
    void MapRowToObject(TGrupo &grupo, const TDAOQuery &row) const;
};

class TMapRowToCandidato
{
public:
    // Every column but ID.
    void MapRowToObject(TCandidato &candidato, const TDAOQuery &row) const;
};

class TMapRowToAvaliacao
{
public:
    // Every column but ID and Candidato_ID: the owner is the object tree's.
    void MapRowToObject(TAvaliacao &avaliacao, const TDAOQuery &row) const;
};

class TMapRowToFolhaDeTeste
{
public:
    void MapRowToObject(TFolhaDeTeste &folha, const TDAOQuery &row) const;
};

class TMapRowToInterpretacao
{
public:
    void MapRowToObject(TInterpretacao &interpretacao, const TDAOQuery &row) const;
};

class TMapRowToTeste
{
public:
    // Hand, sub-type and area; then the stored kind must be the object's.
    // The measures are never read back: the model computes them.
    void MapRowToObject(TTeste &teste, const TDAOQuery &row) const;
};

class TMapRowToElementoGrafico
{
public:
    // The object must already be of the stored kind.
    void MapRowToObject(TElementoGrafico &elemento, const TDAOQuery &row) const;
};

class TMapRowToPoliLinhaPonto
{
public:
    void MapRowToObject(TPonto &ponto, const TDAOQuery &row) const;
};

class TMapRowToTabelaTetrons
{
public:
    void MapRowToObject(TTabelaTetrons &tabela, const TDAOQuery &row) const;
};

class TMapRowToTetron
{
public:
    void MapRowToObject(TTetron &tetron, const TDAOQuery &row) const;
};
