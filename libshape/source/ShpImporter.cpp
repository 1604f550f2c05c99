// Shapefile reader: every byte of the files is read by shapelib; this class only keeps the handles
// and turns out-of-range requests into neutral answers instead of reads past shapelib's arrays.
#include "ShpImporter.h"

CShpImporter::CShpImporter() : m_hSHP(nullptr), m_hDBF(nullptr), m_pShape(nullptr) {}

CShpImporter::~CShpImporter() {
    ReleaseEntity();
    CloseReader();
}

bool CShpImporter::OpenReader(char *pFileName) {
    // Reopening must not leak the handles of the previous file.
    CloseReader();
    if (!pFileName) return false;
    m_hDBF = DBFOpen(pFileName, "rb");
    m_hSHP = SHPOpen(pFileName, "rb");
    return m_hSHP != nullptr;
}

void CShpImporter::CloseReader() {
    if (m_hSHP) {
        SHPClose(m_hSHP);
        m_hSHP = nullptr;
    }
    if (m_hDBF) {
        DBFClose(m_hDBF);
        m_hDBF = nullptr;
    }
}

int CShpImporter::GetNumEntities() {
    int nEntities = 0, nShapeType = 0;
    double adfMin[4], adfMax[4];
    if (m_hSHP) SHPGetInfo(m_hSHP, &nEntities, &nShapeType, adfMin, adfMax);
    return nEntities;
}

bool CShpImporter::LoadEntity(int nIndex) {
    // A shape still loaded would otherwise be lost.
    ReleaseEntity();
    if (!m_hSHP) return false;
    m_pShape = SHPReadObject(m_hSHP, nIndex);
    return m_pShape != nullptr;
}

void CShpImporter::ReleaseEntity() {
    if (m_pShape) SHPDestroyObject(m_pShape);
    m_pShape = nullptr;
}

int CShpImporter::GetNumVertices() { return m_pShape ? m_pShape->nVertices : 0; }

int CShpImporter::GetNumParts() { return m_pShape ? m_pShape->nParts : 0; }

int CShpImporter::GetPartStart(int nPart) {
    if (!m_pShape || !m_pShape->panPartStart || nPart < 0 || nPart >= m_pShape->nParts) return 0;
    return m_pShape->panPartStart[nPart];
}

void CShpImporter::GetVertex(int nVertex, double &dX, double &dY, double &dZ) {
    if (!m_pShape || nVertex < 0 || nVertex >= m_pShape->nVertices) return;
    dX = m_pShape->padfX ? m_pShape->padfX[nVertex] : 0.0;
    dY = m_pShape->padfY ? m_pShape->padfY[nVertex] : 0.0;
    dZ = m_pShape->padfZ ? m_pShape->padfZ[nVertex] : 0.0;
}

int CShpImporter::GetDBFieldCount() { return m_hDBF ? DBFGetFieldCount(m_hDBF) : 0; }

int CShpImporter::GetDBFieldInfo(int nField, char *szTitle, int &nWidth, int &nDecimals) {
    if (!m_hDBF) return 0;
    switch (DBFGetFieldInfo(m_hDBF, nField, szTitle, &nWidth, &nDecimals)) {
    case FTString: return 1;
    case FTInteger: return 2;
    case FTDouble: return 3;
    case FTLogical: return 4;
    // Dates came after the original codes; they get a code of their own past "invalid".
    case FTDate: return 6;
    default: return 5;
    }
}

bool CShpImporter::IsDBAttributeNULL(int nRecord, int nField) {
    return m_hDBF ? DBFIsAttributeNULL(m_hDBF, nRecord, nField) != 0 : true;
}

char *CShpImporter::GetDBString(int nRecord, int nField) {
    if (!m_hDBF) return nullptr;
    return const_cast<char *>(DBFReadStringAttribute(m_hDBF, nRecord, nField));
}

int CShpImporter::GetDBInteger(int nRecord, int nField) {
    return m_hDBF ? DBFReadIntegerAttribute(m_hDBF, nRecord, nField) : 0;
}

double CShpImporter::GetDBDouble(int nRecord, int nField) {
    return m_hDBF ? DBFReadDoubleAttribute(m_hDBF, nRecord, nField) : 0.0;
}
