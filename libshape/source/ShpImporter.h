// Reader of ESRI shapefiles (geometry, index and dBASE attribute table) over shapelib.
// One shape is loaded at a time; attribute values are read by record and field index.
#ifndef VORN4_SHPIMPORTER_H
#define VORN4_SHPIMPORTER_H

#include <shapefil.h>

#include "vorn4/core.h"

class VORN_API CShpImporter {
public:
    CShpImporter();
    virtual ~CShpImporter();
    // Owns shapelib handles: copying would close them twice.
    CShpImporter(const CShpImporter &) = delete;
    CShpImporter &operator=(const CShpImporter &) = delete;

    // Opens the attribute table, then the geometry file; true when the geometry file opened.
    bool OpenReader(char *pFileName);
    // Closes both files; a loaded shape stays loaded.
    void CloseReader();

    int GetNumEntities();
    // Reads shape nIndex (zero-based); false when it cannot be read.
    bool LoadEntity(int nIndex);
    void ReleaseEntity();

    // Accessors of the loaded shape; 0 (or untouched outputs) without one or for an index out of range.
    int GetNumVertices();
    int GetNumParts();
    int GetPartStart(int nPart);
    void GetVertex(int nVertex, double &dX, double &dY, double &dZ);

    // Attribute table; neutral results (0, true, null, 0.0) when it is not open.
    int GetDBFieldCount();
    // Field type code: 0 no table, 1 text, 2 integer, 3 floating-point, 4 logical, 5 invalid, 6 date.
    // szTitle needs room for 11 characters and the terminator.
    int GetDBFieldInfo(int nField, char *szTitle, int &nWidth, int &nDecimals);
    bool IsDBAttributeNULL(int nRecord, int nField);
    // Owned by shapelib, valid until the next attribute read; null without table or value.
    char *GetDBString(int nRecord, int nField);
    int GetDBInteger(int nRecord, int nField);
    double GetDBDouble(int nRecord, int nField);

    SHPHandle m_hSHP;
    DBFHandle m_hDBF;
    SHPObject *m_pShape;
};

#endif
