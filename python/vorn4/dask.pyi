from typing import Any, Literal, Sequence

from . import Definition

def transform(data: Any, src: Definition, dst: Definition, *, columns: Sequence[str] = ...,
              out_columns: Sequence[str] | None = ..., codes_column: str | None = ..., radians: bool = ...,
              errors: Literal["nan", "raise"] = ..., return_codes: bool = ..., strict: bool = ...) -> Any: ...
