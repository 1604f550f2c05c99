from typing import Literal, NamedTuple, Sequence, Union, overload

import numpy as np
import numpy.typing as npt

from . import geodesic as geodesic

__version__: str

Definition = Union[str, Sequence[str]]
ArrayLike = npt.ArrayLike
Errors = Literal["nan", "raise"]
Codes = npt.NDArray[np.int32]
Floats = npt.NDArray[np.float64]

class Error(Exception):
    code: int
    message: str
    text: str
    def __init__(self, code: int, message: str, text: str | None = ...) -> None: ...

class DefinitionWarning(UserWarning): ...

class Figure(NamedTuple):
    a: float
    b: float
    rf: float
    es: float
    sphere: bool

class Factors(NamedTuple):
    h: Floats | float
    k: Floats | float
    s: Floats | float
    omega: Floats | float
    thetap: Floats | float
    conv: Floats | float
    a: Floats | float
    b: Floats | float

class ProjectionInfo(NamedTuple):
    id: str
    name: str
    classes: str
    parameters: str
    inverse: bool
    description: str

class CrsInfo(NamedTuple):
    code: str
    name: str

class Projection:
    definition: str
    id: str
    figure: Figure
    kind: Literal["projected", "geographic", "geocentric"]
    has_inverse: bool
    description: str
    warnings: list[str]
    def __init__(self, definition: Definition, *, strict: bool = ...) -> None: ...
    def forward(self, lon: ArrayLike, lat: ArrayLike, *, radians: bool = ..., errors: Errors = ...,
                return_codes: bool = ...) -> tuple: ...
    def inverse(self, x: ArrayLike, y: ArrayLike, *, radians: bool = ..., errors: Errors = ...,
                return_codes: bool = ...) -> tuple: ...
    @overload
    def factors(self, lon: ArrayLike, lat: ArrayLike, *, radians: bool = ..., errors: Errors = ...,
                return_codes: Literal[False] = ...) -> Factors: ...
    @overload
    def factors(self, lon: ArrayLike, lat: ArrayLike, *, radians: bool = ..., errors: Errors = ...,
                return_codes: Literal[True]) -> tuple[Factors, Codes]: ...

class Transformer:
    source: str
    destination: str
    warnings: list[str]
    def __init__(self, src: Definition, dst: Definition, *, strict: bool = ...) -> None: ...
    def transform(self, x: ArrayLike, y: ArrayLike, z: ArrayLike | None = ..., *, radians: bool = ...,
                  errors: Errors = ..., return_codes: bool = ...,
                  out: Sequence[npt.NDArray[np.float64]] | None = ...) -> tuple: ...

def projections() -> list[ProjectionInfo]: ...
def crs(text: str = ...) -> list[CrsInfo]: ...
